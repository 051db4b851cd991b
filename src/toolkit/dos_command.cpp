#include "toolkit/dos_command.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace tavo {

std::string userShell() {
  const char* shell = std::getenv("SHELL");
  if (shell != nullptr && shell[0] == '/' && access(shell, X_OK) == 0) return shell;
  return "/bin/sh";
}

int runShell(const ShellRequest& request) {
  std::string shell = userShell();
  // The exec arguments are prepared before the fork: the child only calls
  // async-signal-safe functions.
  static const char kHint[] = "Type 'exit' at the shell prompt to return to TAVO\n";
  // With the pause, /bin/sh runs the user's shell on the command (both passed
  // as arguments, never pasted into the script) and then waits for Enter.
  static const char kPauseScript[] =
      "\"$0\" -c \"$1\"; status=$?; printf '\\n%s' 'Press Enter to return to TAVO '; read _; exit $status";
  std::vector<const char*> argv;
  if (request.interactive) {
    argv = {shell.c_str(), nullptr};
  } else if (request.pauseAfter) {
    argv = {"/bin/sh", "-c", kPauseScript, shell.c_str(), request.text.c_str(), nullptr};
  } else {
    argv = {shell.c_str(), "-c", request.text.c_str(), nullptr};
  }

  // As the C library's system() does: the program ignores the terminal's
  // interrupt and quit keys while the shell runs, the shell gets them.
  struct sigaction ignore {
  }, oldInt{}, oldQuit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    if (request.interactive) (void)!write(STDOUT_FILENO, kHint, sizeof kHint - 1);
    execv(argv[0], const_cast<char* const*>(argv.data()));
    if (argv[0] != std::string_view("/bin/sh")) {
      argv[0] = "/bin/sh";
      execv(argv[0], const_cast<char* const*>(argv.data()));
    }
    _exit(127);
  }
  int status = -1;
  if (pid > 0) {
    int ws = 0;
    while (waitpid(pid, &ws, 0) < 0) {
      if (errno != EINTR) {
        ws = -1;
        break;
      }
    }
    if (ws == -1) {
      status = -1;
    } else if (WIFEXITED(ws)) {
      status = WEXITSTATUS(ws);
    } else {
      status = 128 + (WIFSIGNALED(ws) ? WTERMSIG(ws) : 0);
    }
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return status;
}

}  // namespace tavo
