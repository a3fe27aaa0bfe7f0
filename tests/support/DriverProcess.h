#pragma once
// Runs the built cardroom binary with the driver on pipes: one command in, one JSON reply out.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"

namespace testsupport {

class DriverProcess {
public:
    // Starts CR_BINARY with the given arguments (e.g. {"--headless", "--seed", "3"}).
    explicit DriverProcess(std::vector<std::string> args, std::vector<std::string> env = {})
        : DriverProcess(CR_BINARY, std::move(args), std::move(env)) {}
    // Starts another binary (an installed one), in the folder cwd when one is given.
    DriverProcess(std::string bin, std::vector<std::string> args, std::vector<std::string> env,
                  const std::string& cwd = "") {
        int in[2], out[2], err[2];
        if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(in[1]);
            close(out[0]);
            close(err[0]);
            for (auto& e : env) putenv(const_cast<char*>(e.c_str()));
            if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
            std::vector<char*> argv;
            argv.push_back(bin.data());
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
        fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    ~DriverProcess() {
        if (in_ >= 0) close(in_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (err_ >= 0) close(err_);
    }

    // Sends one line and returns the parsed reply; throws when no reply comes in time.
    nlohmann::json send(const std::string& line, int timeoutMs = 120000) {
        std::string l = line + "\n";
        if (write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) throw std::runtime_error("write failed");
        std::string reply = readLine(timeoutMs);
        try {
            return nlohmann::json::parse(reply);
        } catch (const std::exception&) {
            throw std::runtime_error("not a JSON reply to \"" + line + "\": " + reply);
        }
    }
    pid_t pid() const { return pid_; }
    // Sends raw text without waiting for a reply.
    void sendRaw(const std::string& text) { (void)!write(in_, text.data(), text.size()); }
    // Closes standard input and waits for the exit code.
    int finish() {
        if (in_ >= 0) close(in_);
        in_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        drainErr();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Ends the process with SIGKILL at once, as a crash or a power cut would.
    void killNow() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        waited_ = true;
    }
    // Everything the process wrote to standard output that has not been read as a reply.
    std::string restOfOutput() {
        std::string out = buffer_;
        char buf[4096];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        return out;
    }
    const std::string& stderrText() {
        drainErr();
        return err_text_;
    }

private:
    std::string readLine(int timeoutMs) {
        while (true) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            pollfd p{out_, POLLIN, 0};
            int r = poll(&p, 1, timeoutMs);
            if (r <= 0) throw std::runtime_error("no reply in time");
            char buf[65536];
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) throw std::runtime_error("the process closed its output; stderr: " + stderrText());
            buffer_.append(buf, static_cast<size_t>(n));
            drainErr();
        }
    }
    void drainErr() {
        char buf[4096];
        ssize_t n;
        while ((n = read(err_, buf, sizeof buf)) > 0) err_text_.append(buf, static_cast<size_t>(n));
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    bool waited_ = false;
    std::string buffer_;
    std::string err_text_;
};

// Runs CR_BINARY with arguments and no input; returns the exit code and what it printed.
struct RunResult {
    int code;
    std::string out;
    std::string err;
};
inline RunResult RunBinary(std::vector<std::string> args, const std::string& input = "") {
    DriverProcess p(std::move(args));
    if (!input.empty()) p.sendRaw(input);
    int code = p.finish();
    return {code, p.restOfOutput(), p.stderrText()};
}

// A data folder of its own for one test, removed before and after.
struct DataDir {
    explicit DataDir(const std::string& tag)
        : path(std::filesystem::temp_directory_path() / ("cardroom-e2e-" + tag + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path);
    }
    ~DataDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// An empty data folder under the build tree, emptied at the start of each run and left in place after it.
inline std::filesystem::path FreshDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(CR_BUILD_DIR) / "e2e-data" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A data folder whose saved balance is the given one, for a run that starts with it.
inline void SaveBalance(const DataDir& dir, const std::string& balance) {
    std::filesystem::create_directories(dir.path);
    plat::SqliteStore store((dir.path / "cardroom.db").string());
    store.setString("Tamber_Credit", balance);
    store.save();
}

// Sends a command that must succeed and returns its reply.
inline nlohmann::json ok(DriverProcess& p, const std::string& command) {
    nlohmann::json r = p.send(command);
    EXPECT_TRUE(r["ok"]) << command << ": " << r;
    return r;
}

// The saved entry under key as text (an integer entry in decimal), or "<missing>".
inline std::string SavedEntry(DriverProcess& p, const std::string& key) {
    nlohmann::json e = ok(p, "store")["entries"];
    if (!e.contains(key)) return "<missing>";
    if (e[key].contains("string")) return e[key]["string"];
    return std::to_string(e[key]["int"].get<long long>());
}

}  // namespace testsupport
