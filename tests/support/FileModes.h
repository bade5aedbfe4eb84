#pragma once

// While it lives, the files' modes hold for this thread as they hold for an ordinary user, also
// when the test runs as root: the thread's capabilities that pass them (read, write and search
// anything, change any file's mode) are lowered, and raised again at the end. The process keeps
// its user; what root owns is the thread's own, what belongs to another account is not.
// Other threads keep their capabilities.
class FileModesHold {
public:
    FileModesHold();
    ~FileModesHold();
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;

private:
    unsigned effective_ = 0;  // the thread's first 32 effective capabilities before
};

// The user and the group nobody: another account, which owns nothing of the test's.
constexpr unsigned nobodyId = 65534;
