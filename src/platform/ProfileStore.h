#pragma once
// The player profile store: integer and text values by exact key, persisted in SQLite in the
// user data folder and written through on every set, so a kill at any moment loses nothing that
// was set and corrupts nothing. An absent key reads 0 or "". There is no delete and no flush.
// Keys are compared byte for byte ("nick_alındı" and "nick_alindi" are different keys).
//
// A read always returns the last value set, even when the disk refused to save it (full, or
// read-only): the game then plays on from memory, the store reports saveFailed() so the player
// can be told once, and every later set retries what is still unsaved.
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

    // Groups sets into one commit: while a Transaction lives, sets change what reads return at
    // once, and the file gets all of them when the outermost one ends, or none (a kill, or a
    // refused write). Transactions nest; only the outermost commits.
    class Transaction {
    public:
        explicit Transaction(ProfileStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        ProfileStore& store_;
    };

    // True once this store could not save something it was given, or found at open that it
    // cannot save at all (a read-only file or folder, or no usable file). Stays true for the
    // store's life, which is one launch of the game.
    bool saveFailed() const;
    // Real seconds the "could not be saved" notice has been on screen. The notice lives across
    // scenes while the store lives exactly one launch, so its clock is kept here.
    double& unsavedNoticeShown();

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
