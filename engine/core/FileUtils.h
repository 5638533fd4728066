// The file layer: resource search paths, full-path resolution, whole-file reads and the
// writable folder. Every whole-file read ends in one function, so the resource
// unscrambling hook covers every reader (layouts, textures, JSON). The engine knows no
// cipher: the game installs the read hook and the scrambler that encryptFile applies.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    // Transforms the bytes of a whole-file read; given the file name and the bytes read.
    using ReadHook = std::function<std::string(const std::string& filename, std::string bytes)>;
    // Scrambles a whole file's bytes in place (resource preparation).
    using Scrambler = std::function<void(std::string& bytes)>;

    static FileUtils* getInstance();

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first existing file among the search paths (an absolute path is taken as it is);
    // empty when none exists.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;

    // Whole-file reads through the hook, from an absolute path or the search paths, always
    // in binary mode; nothing when the file is missing or unreadable.
    std::optional<std::string> getDataFromFile(const std::string& filename) const;
    // Text read: the same bytes; empty when the file is missing. The string keeps its
    // terminating zero byte after the bytes (c_str()), for readers that want C text.
    std::string getStringFromFile(const std::string& filename) const;

    void setReadHook(ReadHook hook) { readHook_ = std::move(hook); }
    void setScrambler(Scrambler scrambler) { scrambler_ = std::move(scrambler); }
    // What is installed (empty when nothing is), so a caller can put it back.
    const ReadHook& getReadHook() const { return readHook_; }
    const Scrambler& getScrambler() const { return scrambler_; }

    // Resolves filename through the search paths, reads the whole file, runs the installed
    // scrambler over its bytes and writes them back over the file (through a temporary
    // file, so a failed write leaves the original). An empty name does nothing. A file
    // that cannot be opened or read logs "Get data from file(<filename>) failed!".
    // True when the file was rewritten.
    bool encryptFile(const std::string& filename) const;

    std::string getWritablePath() const { return writablePath_; }
    void setWritablePath(const std::string& path);
    // Where an application keeps the player's files unless told otherwise: the folder the
    // variable overrideVariable names (when given and set), else $XDG_DATA_HOME/<folder>,
    // else $HOME/.local/share/<folder>, else "<folder>-data" here. The application names
    // its folder.
    static std::string defaultWritablePath(const std::string& folder, const char* overrideVariable = nullptr);

  private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    ReadHook readHook_;
    Scrambler scrambler_;
};

}  // namespace engine
