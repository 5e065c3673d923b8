#pragma once
// A file layer in front of SQLite's default one: every call is passed on, and
// a policy may refuse a write or a sync before it reaches the disk. The layer
// bounds temporary storage with one (tempstorage.cpp); the tests fill the
// disk with another (testsupport/failingdisk.cpp).
#include <functional>
#include <memory>
#include <string>

struct sqlite3_vfs;

namespace vty::dao::detail {

struct FileWrite {
    bool temporary;  // a temporary file of a statement (sorting, sets, journals of statements)
    long long offset;
    int amount;
};

class VfsShim {
public:
    // SQLITE_OK lets the call through; anything else is its result.
    using WriteCheck = std::function<int(const FileWrite&)>;
    using SyncCheck = std::function<int()>;

    // Registers a layer named `name` as SQLite's default, in front of the
    // default of that moment; connections opened afterwards use it. Once per
    // name: a second call returns the first layer. It lives as long as the
    // process, so layers installed later may stand in front of it.
    static VfsShim& install(const char* name, WriteCheck write, SyncCheck sync = {});

    ~VfsShim();
    VfsShim(const VfsShim&) = delete;
    VfsShim& operator=(const VfsShim&) = delete;

    int checkWrite(const FileWrite& write) const { return m_write ? m_write(write) : 0; }
    int checkSync() const { return m_sync ? m_sync() : 0; }
    sqlite3_vfs* base() const { return m_base; }

private:
    VfsShim(const char* name, WriteCheck write, SyncCheck sync);
    std::string m_name;
    WriteCheck m_write;
    SyncCheck m_sync;
    sqlite3_vfs* m_base = nullptr;
    std::unique_ptr<sqlite3_vfs> m_vfs;
};

} // namespace vty::dao::detail
