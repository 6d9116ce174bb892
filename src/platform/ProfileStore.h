#pragma once
// The player profile store: integer and text values by exact key, persisted in SQLite in the
// user data folder and written through on every set, so a kill at any moment loses nothing that
// was set and corrupts nothing. An absent key reads 0 or "". There is no delete and no flush.
// Keys are compared byte for byte ("nick_alındı" and "nick_alindi" are different keys).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace zv {

class ProfileStore {
public:
    using Value = std::variant<int, std::string>;

    // Opens (creating when missing) the store file. A corrupt or unreadable file is reported in
    // one log line, moved aside beside it (never deleted) and replaced by a fresh store.
    explicit ProfileStore(const std::filesystem::path& file);
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    int getInt(const std::string& key, int fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    bool hasKey(const std::string& key) const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    // Every key with its value, in byte order of the keys.
    std::map<std::string, Value> all() const;

    const std::filesystem::path& file() const { return file_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
};

// The store the game uses: the file "profile.db" in the data folder, opened by the application
// (or a test) with openProfile().
ProfileStore& Prefs();
void openProfile(const std::filesystem::path& file);
void closeProfile();

}  // namespace zv
