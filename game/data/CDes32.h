// The keyed byte scrambler of the resource files, with its CRC-16 table. Two lazily built
// instances derive from the class-wide key words that start-up installs.
#pragma once

#include <array>
#include <cstdint>

namespace sun {

class CDes32 {
  public:
    // Stores a class-wide key word; an instance already built keeps the word it was built with.
    static void setKeyGlobal(unsigned long key);
    static void setKeyDevice(unsigned long key);
    // The instance of that key word, built on first call with the word current then.
    static CDes32* getInstanceGlobal();
    static CDes32* getInstanceDevice();

    explicit CDes32(unsigned long key);

    void InitCRCTable();
    // CRC-16 of one table entry: polynomial poly, most significant bit first.
    static uint16_t CalcTable(uint16_t index, uint16_t poly, uint16_t init);
    uint16_t UpdateCRC(uint16_t crc, uint8_t byte) const;
    // dst[i] = src[i] XOR (low byte of the first key word XOR low byte of len); applying it
    // twice with the same length gives back the input. src and dst may be the same buffer.
    void Encrypt(const unsigned char* src, unsigned char* dst, unsigned long len) const;

    const std::array<uint16_t, 4>& keyWords() const { return m_key; }
    const std::array<uint16_t, 256>& crcTable() const { return m_crcTable; }

  private:
    std::array<uint16_t, 4> m_key{};
    std::array<uint16_t, 256> m_crcTable{};
};

}  // namespace sun
