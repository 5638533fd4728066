// One machine's catalogue entry: names, pictures, reel geometry, paylines and symbols.
#pragma once

#include <map>
#include <string>

#include "game/data/SymbolStruct.h"

// Holds one machine's settings as plain values that a loader fills through the setters and other
// code reads back. No setter checks its value or updates another field, so the counts, sizes and
// symbol table agree only if the caller sets them so. The accessors from the slot name to the
// paytable image are virtual and can be overridden; init, the UI name and the symbol table are
// not. There is no locking, so filling must not overlap with reading on another thread.
class Resource {
  public:
    // Virtual, so deleting a derived entry through a Resource pointer also runs the derived
    // destructor.
    virtual ~Resource() = default;

    // String getters return copies: a caller's value survives a later set, at the price of a copy
    // per call.
    virtual std::string getSlotName() const { return slotName; }
    virtual void setSlotName(const std::string& value) { slotName = value; }
    virtual std::string getSlotDesc() const { return slotDesc; }
    virtual void setSlotDesc(const std::string& value) { slotDesc = value; }
    virtual std::string getSlotThumb() const { return slotThumb; }
    virtual void setSlotThumb(const std::string& value) { slotThumb = value; }
    virtual std::string getSlotBonusThumb() const { return slotBonusThumb; }
    virtual void setSlotBonusThumb(const std::string& value) { slotBonusThumb = value; }
    virtual std::string getBackImg() const { return backImg; }
    virtual void setBackImg(const std::string& value) { backImg = value; }
    virtual int getLevelID() const { return levelID; }
    virtual void setLevelID(int value) { levelID = value; }
    virtual int getSpriteCount() const { return spriteCount; }
    virtual void setSpriteCount(int value) { spriteCount = value; }
    virtual int getLineCount() const { return lineCount; }
    virtual void setLineCount(int value) { lineCount = value; }
    virtual int getLineDisplayCount() const { return lineDisplayCount; }
    virtual void setLineDisplayCount(int value) { lineDisplayCount = value; }
    virtual float getSpriteHeight() const { return spriteHeight; }
    virtual void setSpriteHeight(float value) { spriteHeight = value; }
    virtual float getSpriteWidth() const { return spriteWidth; }
    virtual void setSpriteWidth(float value) { spriteWidth = value; }
    virtual int getLevelLineCount() const { return levelLineCount; }
    virtual void setLevelLineCount(int value) { levelLineCount = value; }
    virtual SymbolFileType getSymbolFileType() const { return symbolFileType; }
    virtual void setSymbolFileType(SymbolFileType value) { symbolFileType = value; }
    virtual std::string getSymbolFileName() const { return symbolFileName; }
    virtual void setSymbolFileName(const std::string& value) { symbolFileName = value; }
    virtual std::string getSymbolAnimatFileName() const { return symbolAnimatFileName; }
    virtual void setSymbolAnimatFileName(const std::string& value) { symbolAnimatFileName = value; }
    virtual std::string getSymbolAnimatName() const { return symbolAnimatName; }
    virtual void setSymbolAnimatName(const std::string& value) { symbolAnimatName = value; }
    virtual WinFrameType getWinFrameType() const { return winFrameType; }
    virtual void setWinFrameType(WinFrameType value) { winFrameType = value; }
    virtual std::string getWinFrameName() const { return winFrameName; }
    virtual void setWinFrameName(const std::string& value) { winFrameName = value; }
    virtual std::string getWinFrame() const { return winFrame; }
    virtual void setWinFrame(const std::string& value) { winFrame = value; }
    virtual int getBorderWidth() const { return borderWidth; }
    virtual void setBorderWidth(int value) { borderWidth = value; }
    virtual int getFrameWidth() const { return frameWidth; }
    virtual void setFrameWidth(int value) { frameWidth = value; }
    virtual int getFrameHeight() const { return frameHeight; }
    virtual void setFrameHeight(int value) { frameHeight = value; }
    virtual std::string getPaytableImage() const { return paytableImage; }
    virtual void setPaytableImage(const std::string& value) { paytableImage = value; }

    // Loads and checks nothing; true does not mean that the fields have been filled.
    bool init() { return true; }
    std::string getUiName() const { return uiName; }
    void setUiName(const std::string& value) { uiName = value; }
    // The symbol with that id; throws std::out_of_range for an id the machine lacks.
    SymbolStruct getSpriteByID(int id) const { return symbols.at(id); }
    // Refers to the live table without copying, iterating in ascending key order. The reference
    // must not outlive this object, and iterators taken from it do not survive setSymbols.
    const std::map<int, SymbolStruct>& getSymbols() const { return symbols; }
    // Replaces the whole table rather than merging into it. The argument is moved in, so a caller
    // that passes a temporary avoids copying the symbols. spriteCount stays as it was: giving 11
    // symbols to a new entry still leaves it at 0.
    void setSymbols(std::map<int, SymbolStruct> value) { symbols = std::move(value); }

  private:
    // Lookups use the map key; nothing here compares it with the id stored inside the
    // SymbolStruct, so whoever builds the map must keep the two equal.
    std::map<int, SymbolStruct> symbols;
    std::string slotName;
    std::string slotDesc;
    std::string slotThumb;
    std::string slotBonusThumb;
    std::string backImg;
    // An entry that was never filled reads as level 0, the same as one set to 0.
    int levelID = 0;
    int spriteCount = 0;
    int lineCount = 0;
    int lineDisplayCount = 0;
    float spriteHeight = 0.0f;
    float spriteWidth = 0.0f;
    int levelLineCount = 0;
    SymbolFileType symbolFileType = SYMBOL_FILE_SINGLE;
    std::string symbolFileName;
    std::string symbolAnimatFileName;
    std::string symbolAnimatName;
    // Starts at a named value because WinFrameType has no enumerator for 0.
    WinFrameType winFrameType = WIN_FRAME_IMAGE;
    std::string winFrameName;
    std::string winFrame;
    int borderWidth = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    std::string paytableImage;
    std::string uiName;
};
