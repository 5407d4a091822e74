#pragma once

// What a start-up probe prints when it reaches its milestone, read back by
// ProbeLaunch: the monotonic clock (shared by every process on the machine)
// and the process's peak resident memory so far.
void reportMilestone();
