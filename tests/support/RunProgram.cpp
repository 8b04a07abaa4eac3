/*
 * Runs shell command lines as child processes. RunProgram collects both outputs through pipes and
 * waits for the end. TBackgroundProgram sends the outputs to files and leaves the child running in
 * its own process group until Wait sees it end or the destructor stops the group. A normal exit
 * gives its status, and anything else gives -1.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace {

// Reads both pipes until both are closed, so that neither output can fill its pipe and stall the
// program.
void Drain(int outFd, int errFd, std::string& out, std::string& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // POLLHUP and POLLERR count too, so a closed pipe is read once more and returns 0; its
            // fd then becomes -1, which poll skips.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

TProgramRun RunProgram(const std::string& commandLine, const std::filesystem::path& dir) {
    TProgramRun run;
    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps the original pipe ends out of the shell; the dup2 copies on its standard
    // outputs do not carry the flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return run;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The child: only async-signal-safe calls until exec.
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        // A folder that cannot be entered gives exit code 127, the same code as a failed exec.
        if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
        execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's own write ends must be closed before reading, or the pipes never reach end of
    // file and Drain waits forever.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }
    Drain(outPipe[0], errPipe[0], run.Out, run.Err);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TBackgroundProgram::TBackgroundProgram(const std::string& commandLine,
                                       const std::filesystem::path& outFile,
                                       const std::filesystem::path& errFile) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0) {
        if (out >= 0) close(out);
        if (err >= 0) close(err);
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        // Both child and parent call setpgid, so the group exists whichever runs first, and
        // kill(-pid_) in the destructor also reaches the shell's children.
        setpgid(0, 0);
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
    close(out);
    close(err);
}

TBackgroundProgram::~TBackgroundProgram() {
    if (pid_ <= 0 || ended_) return;
    kill(-pid_, SIGTERM);
    // After SIGTERM the group gets 3 seconds, then SIGKILL and a blocking waitpid, so that no
    // zombie remains.
    if (Wait(3000) == -1 && !ended_) {
        kill(-pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

int TBackgroundProgram::Wait(int timeoutMs) {
    if (pid_ <= 0) return -1;
    // Polls every 10 ms, so a timeout of 0 checks once. After the end is seen, the loop is skipped
    // and the saved exit code is returned.
    for (int waited = 0; !ended_; waited += 10) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            ended_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (r < 0 || waited >= timeoutMs) break;
        usleep(10000);
    }
    return ended_ ? exitCode_ : -1;
}

bool TBackgroundProgram::Running() {
    Wait(0);
    return pid_ > 0 && !ended_;
}
