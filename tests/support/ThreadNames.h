#pragma once

// How many of the process's threads bear a name beginning with prefix, as the
// kernel lists them (/proc/self/task/*/comm); -1 when it cannot be read.

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

inline int threadsNamed(std::string_view prefix)
{
    DIR *tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    int count = 0;
    while (const dirent *task = readdir(tasks)) {
        if (task->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        count += name.starts_with(prefix) ? 1 : 0;
    }
    closedir(tasks);
    return count;
}

// The same count, looked at until it is expected or patience has run out: a
// thread starts with the name of the thread that made it and takes its own
// only once it runs, which on a busy machine may be well after its maker went
// on.
inline int threadsNamed(std::string_view prefix, int expected,
                        std::chrono::milliseconds patience = std::chrono::seconds(20))
{
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const int count = threadsNamed(prefix);
        if (count == expected || count < 0 || std::chrono::steady_clock::now() > until)
            return count;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
