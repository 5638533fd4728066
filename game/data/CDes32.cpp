/*
 * Scrambles buffers with a key-derived byte and computes a table-driven CRC-16. Each key word must
 * be set before the first call of its getInstance function, because the static instance there is
 * built once and later key changes do not reach it.
 */
#include "game/data/CDes32.h"

#include <atomic>

namespace sun {

namespace {
constexpr uint16_t kPolynomial = 0x1021;  // ITU-T V.41
std::atomic<unsigned long> keyGlobal{0};
std::atomic<unsigned long> keyDevice{0};
}  // namespace

void CDes32::setKeyGlobal(unsigned long key) {
    keyGlobal = key;
}

void CDes32::setKeyDevice(unsigned long key) {
    keyDevice = key;
}

CDes32* CDes32::getInstanceGlobal() {
    static CDes32 instance(keyGlobal.load());
    return &instance;
}

CDes32* CDes32::getInstanceDevice() {
    static CDes32 instance(keyDevice.load());
    return &instance;
}

CDes32::CDes32(unsigned long key) {
    for (size_t i = 0; i < m_key.size(); ++i) {
        // The four words overlap, each starting 4 bits higher: key 0x12345678 gives 0x5678,
        // 0x4567, 0x3456 and 0x2345.
        m_key[i] = static_cast<uint16_t>((key >> (4 * i)) & 0xFFFFu);
    }
    InitCRCTable();
}

void CDes32::InitCRCTable() {
    for (size_t i = 0; i < m_crcTable.size(); ++i) {
        m_crcTable[i] = CalcTable(static_cast<uint16_t>(i), kPolynomial, 0);
    }
}

uint16_t CDes32::CalcTable(uint16_t index, uint16_t poly, uint16_t init) {
    uint16_t c = init;
    // The index sits in the high byte so that its bits meet the CRC's top bit in turn. Index 1
    // gets there on the eighth pass, giving 0x1021.
    uint16_t d = static_cast<uint16_t>(index << 8);
    for (int bit = 0; bit < 8; ++bit) {
        if (((d ^ c) & 0x8000u) != 0) {
            c = static_cast<uint16_t>((c << 1) ^ poly);
        } else {
            c = static_cast<uint16_t>(c << 1);
        }
        d = static_cast<uint16_t>(d << 1);
    }
    return c;
}

uint16_t CDes32::UpdateCRC(uint16_t crc, uint8_t byte) const {
    return static_cast<uint16_t>(m_crcTable[static_cast<uint8_t>(byte ^ (crc >> 8))] ^ (crc << 8));
}

void CDes32::Encrypt(const unsigned char* src, unsigned char* dst, unsigned long len) const {
    // The length is part of the mask, so unscrambling needs the same len.
    const auto k = static_cast<unsigned char>((m_key[0] & 0xFFu) ^ (len & 0xFFu));
    for (unsigned long i = 0; i < len; ++i) {
        dst[i] = static_cast<unsigned char>(src[i] ^ k);
    }
}

}  // namespace sun
