# Sourced by measure.sh and sample.sh: free loopback ports, and the servers they start, all
# stopped when the script ends.
ulimit -n "$(ulimit -Hn)"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
pids=()
stop_all() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap stop_all EXIT
# Runs a server in the background, its output dropped; its process in $last.
start() { "$@" >/dev/null 2>&1 & last=$!; pids+=("$last"); }
wait_port() { for _ in $(seq 200); do (echo >/dev/tcp/127.0.0.1/"$1") 2>/dev/null && return; sleep 0.05; done; echo "nothing on port $1" >&2; exit 1; }
