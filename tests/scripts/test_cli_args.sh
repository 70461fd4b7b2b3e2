#!/usr/bin/env bash
# run.sh without a display: the pelago-cli command the user named runs; without one, "info".
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/cli-args.sh"
failures=0
check() {
  local expected=$1
  shift
  cli_args "$@"
  local got="${cli_args_out[*]}"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: ($*) gave ($got), expected ($expected)" >&2
    failures=$((failures + 1))
  fi
}
check "info"
check "list" list
check "download --new" download --new
check "--json info" --json
check "--json ports" --json ports
check "--port /dev/pts/3 info" --port /dev/pts/3
check "--port /dev/pts/3 list --json" --port /dev/pts/3 list --json
check "--timeout 60 --language english task" --timeout 60 --language english task
check "--home=x info" --home=x
((failures == 0)) && echo "all passed"
exit "$failures"
