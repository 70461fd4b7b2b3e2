# Sourced by run.sh: the pelago-cli arguments for the arguments the user gave, "info" added when they
# name no command (only global options, or nothing). The global options that take a value are
# skipped with it, so that "--port /dev/pts/3" does not count as a command.
cli_args() {
  local has_command=0 skip_value=0 a
  for a in "$@"; do
    if ((skip_value)); then
      skip_value=0
      continue
    fi
    case "$a" in
      --home | --port | --model | --timeout | --language) skip_value=1 ;;
      -*) ;;
      *) has_command=1 ;;
    esac
  done
  cli_args_out=("$@")
  ((has_command)) || cli_args_out+=(info)
}
