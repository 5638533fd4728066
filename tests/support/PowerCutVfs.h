// A SQLite file system for tests that loses power on cue. It wraps the default one: every
// write goes through to the real file, but what counts as on the disk is each file as it
// was at its last sync. At the chosen write (cutAtWrite) the power goes: every file is put
// back as it was at its last sync (unsynced writes thrown away, as a disk cache loses
// them), and from then on every read, write, sync and delete fails, as nothing more
// reaches a machine that is off. fullPath makes every write to one file fail as a full
// disk does. Installed as the default file system while alive; one at a time. Syncs are
// recorded, not sent to the disk: the test's files are thrown away anyway.
#pragma once

#include <sqlite3.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace powercut {

class Vfs {
  public:
    Vfs() {
        real_ = sqlite3_vfs_find(nullptr);
        std::memset(&vfs_, 0, sizeof vfs_);
        vfs_.iVersion = 1;
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.mxPathname = real_->mxPathname;
        vfs_.zName = "powercut";
        vfs_.xOpen = &Vfs::open;
        vfs_.xDelete = &Vfs::remove;
        vfs_.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return self->real_->xAccess(self->real_, name, flags, out);
        };
        vfs_.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
            return self->real_->xFullPathname(self->real_, name, size, out);
        };
        vfs_.xDlOpen = [](sqlite3_vfs*, const char* name) { return self->real_->xDlOpen(self->real_, name); };
        vfs_.xDlError = [](sqlite3_vfs*, int size, char* out) {
            self->real_->xDlError(self->real_, size, out);
        };
        vfs_.xDlSym = [](sqlite3_vfs*, void* handle, const char* name) {
            return self->real_->xDlSym(self->real_, handle, name);
        };
        vfs_.xDlClose = [](sqlite3_vfs*, void* handle) { self->real_->xDlClose(self->real_, handle); };
        vfs_.xRandomness = [](sqlite3_vfs*, int size, char* out) {
            return self->real_->xRandomness(self->real_, size, out);
        };
        vfs_.xSleep = [](sqlite3_vfs*, int micro) { return self->real_->xSleep(self->real_, micro); };
        vfs_.xCurrentTime = [](sqlite3_vfs*, double* out) {
            return self->real_->xCurrentTime(self->real_, out);
        };
        vfs_.xGetLastError = [](sqlite3_vfs*, int size, char* out) {
            return self->real_->xGetLastError(self->real_, size, out);
        };
        self = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~Vfs() {
        sqlite3_vfs_unregister(&vfs_);
        self = nullptr;
    }
    Vfs(const Vfs&) = delete;
    Vfs& operator=(const Vfs&) = delete;

    // The power goes instead of the write numbered n (1 is the first write from now); 0: never.
    void cutAtWrite(long n) {
        cutAt_ = n;
        writes_ = 0;
    }
    bool cut() const { return cut_; }
    long writes() const { return writes_; }
    // Every write to the file whose path ends in suffix fails with SQLITE_FULL (empty: none).
    void fullPath(const std::string& suffix) { full_ = suffix; }
    // Power back: files work again (reopen them to see what the disk kept).
    void restore() {
        cut_ = false;
        cutAt_ = 0;
    }

  private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        std::string* path;
    };

    static inline Vfs* self = nullptr;

    static std::string readWhole(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The power goes: every file back as its last sync left it.
    void powerCut() {
        cut_ = true;
        for (const auto& [path, image] : synced_) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(image.data(), static_cast<std::streamsize>(image.size()));
        }
    }

    // Counts a write; true when the power is (now) off.
    bool off() {
        if (cut_) {
            return true;
        }
        if (cutAt_ > 0 && ++writes_ >= cutAt_) {
            powerCut();
            return true;
        }
        if (cutAt_ == 0) {
            ++writes_;
        }
        return false;
    }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->path = nullptr;
        f->base.pMethods = nullptr;
        if (self->cut_) {
            return SQLITE_IOERR;
        }
        const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK) {
            return rc;
        }
        f->path = new std::string(name ? name : "");
        // A file first seen now is on the disk as it stands (a file just made is empty).
        if (!f->path->empty() && !self->synced_.count(*f->path)) {
            self->synced_[*f->path] = readWhole(*f->path);
        }
        static const sqlite3_io_methods methods = makeMethods(f->real->pMethods);
        f->base.pMethods = &methods;
        return SQLITE_OK;
    }

    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        if (self->cut_) {
            return SQLITE_IOERR_DELETE;
        }
        self->synced_.erase(name);
        return self->real_->xDelete(self->real_, name, syncDir);
    }

    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static sqlite3_io_methods makeMethods(const sqlite3_io_methods* r) {
        sqlite3_io_methods m;
        std::memset(&m, 0, sizeof m);
        m.iVersion = r->iVersion < 2 ? r->iVersion : 2;  // no memory-mapped reads
        m.xClose = [](sqlite3_file* file) {
            File* f = reinterpret_cast<File*>(file);
            const int rc = f->real->pMethods->xClose(f->real);
            delete f->path;
            f->path = nullptr;
            return rc;
        };
        m.xRead = [](sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
            if (self->cut_) {
                return SQLITE_IOERR_READ;
            }
            return real(file)->pMethods->xRead(real(file), out, amount, offset);
        };
        m.xWrite = [](sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
            File* f = reinterpret_cast<File*>(file);
            if (!self->full_.empty() && f->path->size() >= self->full_.size() &&
                f->path->compare(f->path->size() - self->full_.size(), self->full_.size(), self->full_) ==
                    0) {
                return SQLITE_FULL;
            }
            if (self->off()) {
                return SQLITE_IOERR_WRITE;
            }
            return f->real->pMethods->xWrite(f->real, data, amount, offset);
        };
        m.xTruncate = [](sqlite3_file* file, sqlite3_int64 size) {
            if (self->cut_) {
                return SQLITE_IOERR_TRUNCATE;
            }
            return real(file)->pMethods->xTruncate(real(file), size);
        };
        m.xSync = [](sqlite3_file* file, int flags) {
            File* f = reinterpret_cast<File*>(file);
            if (self->cut_) {
                return SQLITE_IOERR_FSYNC;
            }
            // What a sync keeps is the snapshot; the real disk flush is left out, so a test
            // of hundreds of cuts costs no waiting on the disk.
            (void)flags;
            self->synced_[*f->path] = readWhole(*f->path);
            return SQLITE_OK;
        };
        m.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
            return real(file)->pMethods->xFileSize(real(file), size);
        };
        m.xLock = [](sqlite3_file* file, int level) {
            return real(file)->pMethods->xLock(real(file), level);
        };
        m.xUnlock = [](sqlite3_file* file, int level) {
            return real(file)->pMethods->xUnlock(real(file), level);
        };
        m.xCheckReservedLock = [](sqlite3_file* file, int* out) {
            return real(file)->pMethods->xCheckReservedLock(real(file), out);
        };
        m.xFileControl = [](sqlite3_file* file, int op, void* arg) {
            return real(file)->pMethods->xFileControl(real(file), op, arg);
        };
        m.xSectorSize = [](sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); };
        m.xDeviceCharacteristics = [](sqlite3_file* file) {
            return real(file)->pMethods->xDeviceCharacteristics(real(file));
        };
        if (m.iVersion >= 2) {
            m.xShmMap = [](sqlite3_file* file, int page, int size, int extend, void volatile** out) {
                return real(file)->pMethods->xShmMap(real(file), page, size, extend, out);
            };
            m.xShmLock = [](sqlite3_file* file, int offset, int n, int flags) {
                return real(file)->pMethods->xShmLock(real(file), offset, n, flags);
            };
            m.xShmBarrier = [](sqlite3_file* file) { real(file)->pMethods->xShmBarrier(real(file)); };
            m.xShmUnmap = [](sqlite3_file* file, int deleteFlag) {
                return real(file)->pMethods->xShmUnmap(real(file), deleteFlag);
            };
        }
        return m;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_;
    std::map<std::string, std::string> synced_;
    std::string full_;
    long cutAt_ = 0;
    long writes_ = 0;
    bool cut_ = false;
};

}  // namespace powercut
