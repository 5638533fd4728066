// The file layer: resource search paths, full-path resolution, whole-file reads and the
// writable folder. Every whole-file read ends in one function, so the resource
// unscrambling hook covers every reader (layouts, textures, JSON).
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

    static FileUtils* getInstance();

    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first existing file among the search paths (an absolute path is taken as it is);
    // empty when none exists.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;

    // Whole-file reads through the hook; nothing when the file is missing or unreadable.
    std::optional<std::string> getDataFromFile(const std::string& filename) const;
    // Text read: empty when the file is missing.
    std::string getStringFromFile(const std::string& filename) const;

    void setReadHook(ReadHook hook) { readHook_ = std::move(hook); }

    std::string getWritablePath() const { return writablePath_; }
    void setWritablePath(const std::string& path);

  private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    ReadHook readHook_;
};

}  // namespace engine
