#pragma once
// A folder of its own file system for a test body: a small tmpfs, read-only
// when asked, seen only by a child process (the writer's and the tool's tests).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test_support {

// Runs body in a child with a private mount namespace in which folder is a
// fresh 64 KiB tmpfs, read-only when asked; the child's exit code, or -1 when
// this machine allows no such namespace.
inline int InPrivateMount(const std::filesystem::path& folder, bool readOnly,
                          const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const uid_t uid = ::geteuid();
        if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            ::_exit(200);
        }
        if (uid != 0) {
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
            ::_exit(200);
        }
        if (readOnly &&
            ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            ::_exit(200);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 200) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace qm::test_support
