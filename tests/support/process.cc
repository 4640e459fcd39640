/*
 * Runs a program as a child process for the tests and gathers what it writes and how it ends.
 * runProcess joins three pipes to the child through the startProcess hook, then serves them from
 * one poll loop so that neither side waits on a full pipe, and reaps the child through
 * waitProcess.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>

namespace meldrok::test {

pid_t startProcess(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment,
                   const std::function<void()>& inChild) {
  // Built before the fork: the child only sets itself up and execs. The
  // answers a run keeps go to the tests' own state folder, never the
  // user's, unless a test says where.
  static const std::string state = "XDG_STATE_HOME=" MELDROK_WORK_DIR "/state";
  std::vector<char*> env;
  // Room for two more than the caller's entries: the state folder and the closing null. The
  // pointers borrow the caller's strings, which must outlive the exec.
  env.reserve(environment.size() + 2);
  for (const auto& entry : environment) {
    env.push_back(const_cast<char*>(entry.c_str()));
  }
  if (std::none_of(environment.begin(), environment.end(),
                   [](const std::string& entry) { return entry.starts_with("XDG_STATE_HOME="); })) {
    env.push_back(const_cast<char*>(state.c_str()));
  }
  env.push_back(nullptr);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (inChild) {
      inChild();
    }
    execve(program.c_str(), argv.data(), env.data());
    // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent; 127 is what a shell reports for a command not found.
    _exit(127);
  }
  return pid;
}

int waitProcess(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with 2 gives 2; death by SIGKILL, signal 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ProcessResult runProcess(const std::string& program, const std::string& input,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds limit,
                         const std::vector<std::string>& arguments) {
  int in[2];
  int out[2];
  int err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
    return {};
  }
  const pid_t pid = startProcess(program, arguments, environment, [&] {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // The copies on 0, 1 and 2 stay. If the child kept in[1], it would hold its own input open and
    // never read its end.
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      close(fd);
    }
  });
  // With the parent's copies closed, the output pipes report their end once the last writer in the
  // child is gone.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A blocking write of long input could stall here while the child stalls on output nobody reads.
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  // Writing to a child that has stopped reading then fails with EPIPE instead of killing the
  // tests.
  signal(SIGPIPE, SIG_IGN);

  ProcessResult result;
  std::size_t sent = 0;
  if (input.empty()) {
    close(in[1]);
    in[1] = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool outOpen = true;
  bool errOpen = true;
  while (outOpen || errOpen) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Also keeps a negative timeout from poll, which would wait without limit.
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // poll skips negative descriptors and leaves their revents zero, so finished streams drop out.
    pollfd fds[3] = {{outOpen ? out[0] : -1, POLLIN, 0},
                     {errOpen ? err[0] : -1, POLLIN, 0},
                     {in[1], POLLOUT, 0}};
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) {
      break;
    }
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      // A hangup may come with bytes still in the pipe: reading goes on until read returns 0.
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0) {
          (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(got));
        } else {
          (i == 0 ? outOpen : errOpen) = false;
        }
      }
    }
    if (in[1] >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t wrote = write(in[1], input.data() + sent, input.size() - sent);
      if (wrote > 0) {
        sent += static_cast<std::size_t>(wrote);
      }
      // On EAGAIN the rest waits for the next round; another error gives up the remaining input.
      if (wrote < 0 && errno != EAGAIN) {
        sent = input.size();
      }
      if (sent == input.size()) {
        close(in[1]);
        in[1] = -1;
      }
    }
  }
  if (in[1] >= 0) {
    close(in[1]);
  }
  close(out[0]);
  close(err[0]);
  result.status = waitProcess(pid);
  return result;
}

std::string tenSections() {
  std::string keys = "\n3\n800\n900\n10\n";
  for (int i = 0; i < 10; ++i) {
    keys += "800\n900\n";
  }
  return keys + std::string(40, '\n');
}

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  // A read error ends the text as the end of the stream does.
  for (ssize_t got = 0; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

std::string readFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace meldrok::test
