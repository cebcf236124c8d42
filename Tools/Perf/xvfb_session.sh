# Sourced by the measurement scripts beside it: a private X server of the given size on a free
# display number, a scratch folder, and a clean-up at exit that stops the game (its pid in
# $pid, when one was started), the server and removes the scratch folder.
#   start_xvfb_session WxH     sets display, xvfb, scratch and pid, exports DISPLAY and
#                              SDL_AUDIODRIVER (dummy unless set)
# XVFB_DISPLAY (":46") picks the display number on a shared machine.
start_xvfb_session() {
    display=${XVFB_DISPLAY:-:$((90 + RANDOM % 100))}
    Xvfb "$display" -screen 0 "${1}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    scratch=$(mktemp -d)
    pid=
    trap '[ -n "$pid" ] && kill $pid 2>/dev/null; kill $xvfb 2>/dev/null || true; rm -rf "$scratch"' EXIT
    sleep 1
    export DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
}
