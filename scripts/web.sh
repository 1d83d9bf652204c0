#!/usr/bin/env bash
# Builds the browser version and serves it on this machine only (127.0.0.1), printing the
# address to open in a browser. MECHTOWN_WEB_PORT picks the port (default: the first free one
# from 8080). Ctrl+C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web-build.sh --target mechtown
port="${MECHTOWN_WEB_PORT:-}"
if [ -z "$port" ]; then
  port="$(python3 - <<'PY'
import socket
for port in range(8080, 8180):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
        print(port)
        break
PY
)"
fi
echo "Mechtown is at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web/site "$port"
