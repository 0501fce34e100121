// Another process holding an fcntl write lock on a file for the lifetime of
// the object (fcntl locks of the test process itself never conflict).
#pragma once

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class LockHolder {
public:
    explicit LockHolder(const std::string& path)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            const int fd = open(path.c_str(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            char c = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 1 : 0;
            (void)!write(ready[1], &c, 1);
            pause();
            _exit(0);
        }
        char c = 0;
        locked_ = child_ > 0 && read(ready[0], &c, 1) == 1 && c == 1;
        close(ready[0]);
        close(ready[1]);
    }
    ~LockHolder()
    {
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool locked() const { return locked_; }

private:
    pid_t child_ = -1;
    bool locked_ = false;
};
