#pragma once
// Runs a check as a player without special rights. A test about files the
// player may not open means nothing to root, who opens every file: run as
// root, the check runs in a child process that has given up root for the
// unprivileged "nobody" (65534); otherwise it runs in this process. The
// check's own result comes back: 0 when every step held, else the number of
// the step that failed (-1: the child could not be made). The folders the
// check uses must be open to everyone.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <iostream>

inline int asUnprivileged(const std::function<int()>& check) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        constexpr gid_t kNobodyGroup = 65534;
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobodyGroup) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
        const int result = check();
        // What the check printed reaches whoever captures this process's output.
        std::cout.flush();
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
