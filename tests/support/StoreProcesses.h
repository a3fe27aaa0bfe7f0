#pragma once
// Second processes for store tests: one that holds a lock on an SQLite file until told to let
// go, and one that writes in a loop until it is killed.

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testsupport {

// A second process holds a write lock on a store file until told to let go.
class LockHolder {
public:
    // Runs lockSql (which opens a transaction) on the file in a child process; the child rolls
    // it back and exits on release().
    LockHolder(const std::string& file, const char* lockSql) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(release_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            char ok = sqlite3_exec(db, lockSql, nullptr, nullptr, nullptr) == SQLITE_OK ? 1 : 0;
            (void)!write(ready[1], &ok, 1);
            char c = 0;
            (void)!read(release_[0], &c, 1);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        close(ready[1]);
        char ok = 0;
        locked_ = read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
    }
    ~LockHolder() { release(); }
    bool locked() const { return locked_; }
    void release() {
        if (pid_ <= 0) return;
        char c = 1;
        (void)!write(release_[1], &c, 1);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    int release_[2] = {-1, -1};
    bool locked_ = false;
};

// Runs step(1), step(2), ... in a child process until it is killed with SIGKILL, microseconds
// after its first step ended. False when the child could not be started.
inline bool KillWhileWriting(const std::function<void(long n)>& step, unsigned microseconds) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(ready[0]);
        for (long n = 1;; ++n) {
            step(n);
            if (n == 1) {
                char c = 1;
                (void)!write(ready[1], &c, 1);
            }
        }
    }
    close(ready[1]);
    char c = 0;
    bool started = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    usleep(microseconds);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return started;
}

}  // namespace testsupport
