# Sourced by scripts/test: a private sound server for the tests that use real audio devices.
# It offers a null sink "rvz_test_sink" at 48000 Hz and "rvz_test_source", a source remapped
# from the sink's monitor (the program lists no monitor sources among its capture devices).
# Tests find both through ROVUVOZI_TEST_SINK and ROVUVOZI_TEST_SOURCE. The sound-server tests
# (tests/soundserver) each start a server of their own, made the same way.
#
# PulseAudio by default; with SOUNDSERVER=pipewire, PipeWire's PulseAudio service instead
# (pipewire, its session manager wireplumber, which keeps the default devices, and pipewire-pulse,
# with a session bus of their own): the same devices, through the same PulseAudio clients.

soundserver_start() {
  SOUNDSERVER_DIR=$(mktemp -d /tmp/rovuvozi-pulse.XXXXXX)
  chmod 700 "$SOUNDSERVER_DIR"
  export XDG_RUNTIME_DIR=$SOUNDSERVER_DIR
  export PULSE_SERVER=unix:$SOUNDSERVER_DIR/pulse/native
  mkdir -p "$SOUNDSERVER_DIR/pulse"
  local config
  config="$(dirname "$(realpath "${BASH_SOURCE[0]}")")/soundserver.pa"
  if [[ ${SOUNDSERVER:-pulseaudio} == pipewire ]]; then
    _soundserver_start_pipewire "$config" || return 1
  else
    HOME=$SOUNDSERVER_DIR pulseaudio -n --daemonize=yes --exit-idle-time=-1 --disallow-exit \
      --use-pid-file=yes --log-target=file:"$SOUNDSERVER_DIR/pulse.log" -F "$config" 2>/dev/null
  fi
  _soundserver_until "the server did not start; see the logs in $SOUNDSERVER_DIR" pactl info || return 1
  if [[ ${SOUNDSERVER:-pulseaudio} == pipewire ]]; then
    _soundserver_load_devices "$config" || return 1
  else
    # An idle PulseAudio null sink renders in 2-second blocks and stalls new streams: keep a
    # low-latency reader on the monitor for the server's life and wake the sink once. (PipeWire's
    # null sinks run on its graph's clock; a low-latency reader would make the whole graph run in
    # pieces that small.)
    parec --latency-msec=10 -d rvz_test_sink.monitor >/dev/null 2>&1 &
    SOUNDSERVER_READER=$!
    pactl suspend-sink rvz_test_sink 1
    pactl suspend-sink rvz_test_sink 0
  fi
  export ROVUVOZI_TEST_SINK=rvz_test_sink
  export ROVUVOZI_TEST_SOURCE=rvz_test_source
  # Should the shell that started the server end without stopping it (killed, or interrupted
  # past its traps), a watcher in its own session stops the server and its reader then.
  SOUNDSERVER_DIR=$SOUNDSERVER_DIR SOUNDSERVER_READER=${SOUNDSERVER_READER:-} setsid bash -c \
    'while kill -0 "$1" 2>/dev/null; do sleep 1; done; source "$2"; soundserver_stop' \
    soundserver-watch $$ "$(realpath "${BASH_SOURCE[0]}")" </dev/null >/dev/null 2>&1 &
  SOUNDSERVER_WATCH=$!
}

# PipeWire, its session manager and its PulseAudio service, each writing its pid beside the
# server's socket, on a session bus of their own.
_soundserver_start_pipewire() {
  local dir=$SOUNDSERVER_DIR
  local bus=unix:path=$dir/bus
  dbus-daemon --session --fork --nopidfile --address="$bus" --print-pid >"$dir/pids" || return 1
  local daemon
  for daemon in pipewire wireplumber pipewire-pulse; do
    HOME=$dir XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state DBUS_SESSION_BUS_ADDRESS=$bus \
      setsid "$daemon" >"$dir/$daemon.log" 2>&1 &
    echo $! >>"$dir/pids"
    if [[ $daemon == pipewire ]]; then
      _soundserver_until "PipeWire did not start; see $dir/pipewire.log" test -S "$dir/pipewire-0" || return 1
    fi
  done
}

# The devices of the PulseAudio server's configuration, through PipeWire's PulseAudio service;
# its defaults take once the session manager has seen the devices.
_soundserver_load_devices() {
  local command module args
  while read -r command module args; do
    [[ $command == load-module && $module != module-native-protocol-unix ]] || continue
    # shellcheck disable=SC2086 # the module's arguments, one word each
    pactl load-module "$module" $args >/dev/null || return 1
  done <"$1"
  local name
  while read -r command name; do
    [[ $command == set-default-* ]] || continue
    _soundserver_until "PipeWire's session manager did not take $name as a default" \
      _soundserver_default "${command#set-default-}" "$name" || return 1
  done <"$1"
}

# Whether the default sink or source ($1) is $2; asked for again where not.
_soundserver_default() {
  [[ "$(pactl get-default-"$1")" == "$2" ]] && return 0
  pactl set-default-"$1" "$2"
  return 1
}

# Runs a command (its output dropped) every 0.1 s until it succeeds, for 10 s at most; then says
# why ($1) and fails.
_soundserver_until() {
  local why=$1 tries=0
  shift
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [[ $tries -gt 100 ]]; then
      echo "soundserver: $why" >&2
      return 1
    fi
    sleep 0.1
  done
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
  # end it by the pids it wrote, each checked to be still the program started, within 5 s.
  local pid pids=()
  pid=$(cat "$SOUNDSERVER_DIR/pulse/pid" 2>/dev/null || true)
  [[ $pid =~ ^[0-9]+$ && "$(cat "/proc/$pid/comm" 2>/dev/null)" == pulseaudio ]] && pids+=("$pid")
  while read -r pid; do
    [[ $pid =~ ^[0-9]+$ && "$(cat "/proc/$pid/comm" 2>/dev/null)" =~ ^(dbus-daemon|pipewire|wireplumber|pipewire-pulse)$ ]] && pids+=("$pid")
  done < <(cat "$SOUNDSERVER_DIR/pids" 2>/dev/null)
  for pid in "${pids[@]}"; do
    kill -CONT "$pid" 2>/dev/null
    kill -TERM "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    local tries=0
    while kill -0 "$pid" 2>/dev/null && [[ $tries -lt 50 ]]; do
      tries=$((tries + 1))
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "soundserver: $(cat "/proc/$pid/comm" 2>/dev/null) ($pid) did not end within 5 s; killing it" >&2
      kill -KILL "$pid" 2>/dev/null
    fi
  done
  rm -rf "$SOUNDSERVER_DIR"
  unset PULSE_SERVER ROVUVOZI_TEST_SINK ROVUVOZI_TEST_SOURCE SOUNDSERVER_DIR SOUNDSERVER_READER SOUNDSERVER_WATCH
}
