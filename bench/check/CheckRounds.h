#pragma once
// What the long checks of the strategy solvers share: the tally of a run of rounds, the forked
// workers that play them (the game keeps static state, so one game per process), and the line
// that reports a figure against the table.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace check {

// Sums of one run of rounds: count, sum and sum of squares of the result per unit stake, and
// rounds left out (a Blackjack round that a dealer blackjack ends before any decision).
struct Tally {
    double n = 0, sum = 0, sq = 0, skipped = 0;
    void add(double r) {
        n += 1;
        sum += r;
        sq += r * r;
    }
    void merge(const Tally& t) {
        n += t.n;
        sum += t.sum;
        sq += t.sq;
        skipped += t.skipped;
    }
    double mean() const { return sum / n; }
    double stderror() const { return std::sqrt((sq / n - mean() * mean()) / (n - 1)); }
};

// Runs work(seed, rounds) in jobs forked workers and adds up their tallies.
template <class Work>
inline Tally InWorkers(int jobs, uint64_t seed, long rounds, Work work) {
    std::vector<std::pair<pid_t, int>> workers;
    for (int j = 0; j < jobs; ++j) {
        int fd[2];
        if (pipe(fd) != 0) std::exit(1);
        const long share = rounds / jobs + (j < rounds % jobs ? 1 : 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(fd[0]);
            Tally t = work(seed * 1000 + static_cast<uint64_t>(j), share);
            if (write(fd[1], &t, sizeof t) != sizeof t) _exit(1);
            _exit(0);
        }
        close(fd[1]);
        workers.emplace_back(pid, fd[0]);
    }
    Tally all;
    for (auto& [pid, fd] : workers) {
        Tally t;
        if (read(fd, &t, sizeof t) != sizeof t) {
            std::fprintf(stderr, "strategy_check: a worker failed\n");
            std::exit(1);
        }
        close(fd);
        waitpid(pid, nullptr, 0);
        all.merge(t);
    }
    return all;
}

// One figure against the table's mean: they agree when within 3 standard errors of their
// difference (the table's, and the solver's own when it samples).
inline bool Report(const std::string& what, double solver, const Tally& t, double solverSe = 0) {
    const double se = std::sqrt(t.stderror() * t.stderror() + solverSe * solverSe);
    const double z = (t.mean() - solver) / se;
    const bool ok = std::fabs(z) < 3;
    std::printf("%-28s solver %+.5f  table %+.5f  se %.5f  z %+.2f  rounds %.0f (left out %.0f)  %s\n", what.c_str(),
                solver, t.mean(), se, z, t.n, t.skipped, ok ? "ok" : "DIFFERS");
    std::fflush(stdout);
    return ok;
}

// The options every check takes, "--name value" each: --rounds N, --jobs J, --seed S, --only
// NAME, and the check's own. An unknown option ends the run with exit code 2.
struct Options {
    long rounds = 0;
    int jobs = 8;
    uint64_t seed = 1;
    std::string only;
};
struct ExtraOption {
    const char* name;
    long* value;
};
inline Options ParseOptions(int argc, char** argv, const char* program, long rounds,
                            std::initializer_list<ExtraOption> extra) {
    Options o;
    o.rounds = rounds;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        bool known = true;
        if (a == "--rounds") {
            o.rounds = std::stol(v);
        } else if (a == "--jobs") {
            o.jobs = std::max(1, std::stoi(v));
        } else if (a == "--seed") {
            o.seed = std::stoull(v);
        } else if (a == "--only") {
            o.only = v;
        } else {
            known = false;
            for (const ExtraOption& e : extra) {
                if (a == e.name) {
                    *e.value = std::stol(v);
                    known = true;
                }
            }
        }
        if (!known) {
            std::fprintf(stderr, "%s: unknown option %s\n", program, a.c_str());
            std::exit(2);
        }
    }
    return o;
}

}  // namespace check
