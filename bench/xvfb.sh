# Sourced by the benchmark scripts: a scratch folder and a private Xvfb, both gone
# when the script ends. After `start_xvfb LOG`, $display names the server.
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# -noreset: otherwise the server resets whenever its last client leaves, and the next
# program to connect waits 40-50 ms for that.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>"$1" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.05
  done
  [[ -s $work/display ]] || { echo "Xvfb did not start" >&2; return 1; }
  display=:$(head -n1 "$work/display")
}
