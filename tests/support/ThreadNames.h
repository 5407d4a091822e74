#pragma once

// How many of the process's threads bear a name beginning with prefix, as the
// kernel lists them (/proc/self/task/*/comm); -1 when it cannot be read.

#include <dirent.h>
#include <fstream>
#include <string>
#include <string_view>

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
