#pragma once
// Runs a piece of a test in a child process, so that limits set on it (file
// size, memory, a private mount) never reach the test program. The body
// answers a text: empty when everything held, "skip: why" when the machine
// cannot set the scene up, otherwise what went wrong.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace testsupport {

inline std::string InChild(const std::function<std::string()>& body)
{
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fds[0]);
        std::string answer;
        try {
            answer = body();
        } catch (...) {
            answer = "exception in the child";
        }
        const char* p = answer.data();
        std::size_t left = answer.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    std::string answer;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return answer + " (the child ended with status " + std::to_string(status) + ")";
    return answer;
}

// Runs the test now running again, alone, in a fresh run of this test
// program (a fork of a program with threads would inherit their locks, not
// the threads), with the environment entries added ("NAME=value") and the
// test framework's own sharding and output left out. Its exit status, or
// -1 when it had not ended within boundMs: it is then killed, so that a
// hang fails the caller's assertion instead of the suite's time. What it
// wrote comes in output.
inline int RunThisTestAgain(int boundMs, const std::vector<std::string>& added, std::string& output)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return -2;
    const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return -2;
    exe[length] = '\0';
    // Made before the fork: the child only calls what is safe there.
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GTEST_", 6) != 0) entries.emplace_back(*e);
    entries.insert(entries.end(), added.begin(), added.end());
    std::vector<char*> envp;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string color = "--gtest_color=no";
    char* argv[] = {exe, const_cast<char*>(filter.c_str()), color.data(), nullptr};
    int fds[2];
    if (pipe(fds) != 0) return -2;
    const pid_t pid = fork();
    if (pid < 0) return -2;
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        execve(exe, argv, envp.data());
        _exit(127);
    }
    close(fds[1]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    bool hung = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            hung = true;
            break;
        }
        pollfd pending{fds[0], POLLIN, 0};
        const int ready = poll(&pending, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (hung) kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (hung) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Files of this process may grow to at most limit bytes; a write past it
// fails with EFBIG instead of raising SIGXFSZ, as on a full quota.
inline void LimitFileSize(rlim_t limit)
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
}

// Mounts a file system of size bytes over the folder, in a mount namespace of
// the child's own; empty on success, else why not (a reason to skip).
inline std::string MountSmallFolder(const std::string& folder, std::size_t size)
{
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("skip: no mount namespace: ") + std::strerror(errno);
    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    const std::string options = "size=" + std::to_string(size);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("skip: no tmpfs: ") + std::strerror(errno);
    return std::string();
}

// Fills the folder's file system with one file until a write fails.
inline bool FillFolder(const std::string& path)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    char block[4096];
    std::memset(block, 'f', sizeof block);
    std::size_t size = sizeof block;
    while (size > 0) {
        if (write(fd, block, size) < 0) {
            if (errno != ENOSPC) break;
            size /= 2;  // what is left of the last block
        }
    }
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
}

}  // namespace testsupport
