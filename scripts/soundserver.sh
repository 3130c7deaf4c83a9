# Sourced by scripts/test: a private PulseAudio server for the tests that use real audio devices.
# It offers a null sink "rvz_test_sink" at 48000 Hz and "rvz_test_source", a source remapped
# from the sink's monitor (the program lists no monitor sources among its capture devices).
# Tests find both through ROVUVOZI_TEST_SINK and ROVUVOZI_TEST_SOURCE. The sound-server tests
# (tests/soundserver) each start a server of their own, made the same way.

soundserver_start() {
  SOUNDSERVER_DIR=$(mktemp -d /tmp/rovuvozi-pulse.XXXXXX)
  chmod 700 "$SOUNDSERVER_DIR"
  export XDG_RUNTIME_DIR=$SOUNDSERVER_DIR
  export PULSE_SERVER=unix:$SOUNDSERVER_DIR/pulse/native
  mkdir -p "$SOUNDSERVER_DIR/pulse"
  HOME=$SOUNDSERVER_DIR pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=yes --log-target=file:"$SOUNDSERVER_DIR/pulse.log" \
    -F "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/soundserver.pa" 2>/dev/null
  local tries=0
  until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [[ $tries -gt 50 ]]; then
      echo "soundserver: PulseAudio did not start; see $SOUNDSERVER_DIR/pulse.log" >&2
      return 1
    fi
    sleep 0.1
  done
  # An idle null sink renders in 2-second blocks and stalls new streams: keep a low-latency
  # reader on the monitor for the server's life and wake the sink once.
  parec --latency-msec=10 -d rvz_test_sink.monitor >/dev/null 2>&1 &
  SOUNDSERVER_READER=$!
  pactl suspend-sink rvz_test_sink 1
  pactl suspend-sink rvz_test_sink 0
  export ROVUVOZI_TEST_SINK=rvz_test_sink
  export ROVUVOZI_TEST_SOURCE=rvz_test_source
  # Should the shell that started the server end without stopping it (killed, or interrupted
  # past its traps), a watcher in its own session stops the server and its reader then.
  SOUNDSERVER_DIR=$SOUNDSERVER_DIR SOUNDSERVER_READER=$SOUNDSERVER_READER setsid bash -c \
    'while kill -0 "$1" 2>/dev/null; do sleep 1; done; source "$2"; soundserver_stop' \
    soundserver-watch $$ "$(realpath "${BASH_SOURCE[0]}")" </dev/null >/dev/null 2>&1 &
  SOUNDSERVER_WATCH=$!
}

soundserver_stop() {
  if [[ -n "${SOUNDSERVER_WATCH:-}" ]]; then
    kill "$SOUNDSERVER_WATCH" 2>/dev/null
  fi
  if [[ -n "${SOUNDSERVER_READER:-}" ]]; then
    kill "$SOUNDSERVER_READER" 2>/dev/null
    wait "$SOUNDSERVER_READER" 2>/dev/null
  fi
  [[ -n "${SOUNDSERVER_DIR:-}" ]] || return 0
  # The server refuses "pactl exit" (--disallow-exit, so no client can end it for the others):
  # end it by the pid it wrote, checked to be still a PulseAudio server, within 5 s.
  local pid
  pid=$(cat "$SOUNDSERVER_DIR/pulse/pid" 2>/dev/null || true)
  if [[ $pid =~ ^[0-9]+$ && "$(cat "/proc/$pid/comm" 2>/dev/null)" == pulseaudio ]]; then
    kill -TERM "$pid" 2>/dev/null
    local tries=0
    while kill -0 "$pid" 2>/dev/null && [[ $tries -lt 50 ]]; do
      tries=$((tries + 1))
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "soundserver: PulseAudio ($pid) did not end within 5 s; killing it" >&2
      kill -KILL "$pid" 2>/dev/null
    fi
  fi
  rm -rf "$SOUNDSERVER_DIR"
  unset PULSE_SERVER ROVUVOZI_TEST_SINK ROVUVOZI_TEST_SOURCE SOUNDSERVER_DIR SOUNDSERVER_READER SOUNDSERVER_WATCH
}
