#!/usr/bin/env bash
# wss:// through HAProxy on loopback: the proxy ends TLS (packaging/haproxy/velixor-tls.cfg) in
# front of velixor-server, with a certificate authority and a server certificate for localhost
# and 127.0.0.1 made here. Two scripted seats trusting that authority (--ca) play the pinned game
# to the pinned state and picture; a client that does not trust it, and one that reaches the
# proxy by a name the certificate does not hold (127.0.0.2), are refused in one line that names
# the certificate's problem.
#
#   tls_test.sh SERVER REPLAY RECORDING HAPROXY_CONFIG
set -euo pipefail
if [ $# -ne 4 ]; then
  sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
server=$1
replay=$2
recording=$3
config=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/velixor-tls.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "tls: $*" >&2
  for f in "$work"/*.err; do
    [ -s "$f" ] && { echo "--- $f" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}
for tool in haproxy openssl; do
  command -v "$tool" >/dev/null || fail "$tool is needed (scripts/install-deps)"
done

# A certificate authority, and the proxy's certificate signed by it for the loopback names.
# authority NAME: a self-signed authority's key and certificate, NAME.key and NAME.pem.
authority() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 \
    -subj "/CN=VELIXOR test authority $1" -addext basicConstraints=critical,CA:TRUE \
    -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout "$work/$1.key" -out "$work/$1.pem" 2>"$work/openssl.err" ||
    fail "openssl could not make the authority $1"
}
authority ca
authority other
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" \
  -keyout "$work/proxy.key" -out "$work/proxy.csr" 2>"$work/openssl.err" ||
  fail "openssl could not make the proxy's key"
printf '%s\n' "subjectAltName=DNS:localhost,IP:127.0.0.1" "extendedKeyUsage=serverAuth" \
  >"$work/proxy.ext"
openssl x509 -req -in "$work/proxy.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
  -CAcreateserial -days 2 -extfile "$work/proxy.ext" -out "$work/proxy.pem" \
  2>"$work/openssl.err" || fail "openssl could not sign the proxy's certificate"
cat "$work/proxy.pem" "$work/proxy.key" >"$work/proxy-chain.pem"

# The pinned game alone, and its answers by seat.
"$replay" --keys "$recording" --state "$work/pinned.json" --png "$work/pinned.png" \
  --stream "$work/stream.txt" >/dev/null 2>"$work/pinned.err" || fail "the pinned replay failed"
sed -n 's/^tok left //p' "$work/stream.txt" >"$work/left.keys"
sed -n 's/^tok right //p' "$work/stream.txt" >"$work/right.keys"

# wait_for FILE PATTERN: up to 5 s for a line of FILE to match.
wait_for() {
  for _ in $(seq 100); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
"$server" --port 0 >"$work/server.out" 2>"$work/server.err" &
pids+=($!)
wait_for "$work/server.out" '^velixor-server: listening on ' ||
  fail "the server never said where it listens"
backend=$(sed -n 's|^velixor-server: listening on ws://||p' "$work/server.out")

# answers HOST PORT: the port takes a connection.
answers() { timeout 1 bash -c "exec 3<>/dev/tcp/$1/$2" 2>/dev/null; }
# A port for the proxy that nothing answers on; HAProxy cannot be given port 0, so another is
# tried when one is taken meanwhile.
free_port() {
  local p
  for _ in $(seq 20); do
    p=$((20000 + RANDOM % 30000))
    answers 127.0.0.1 "$p" || answers 127.0.0.2 "$p" || { echo "$p"; return; }
  done
}
port=""
for _ in 1 2 3; do
  candidate=$(free_port)
  VELIXOR_TLS_BIND="127.0.0.1:$candidate,127.0.0.2:$candidate" \
    VELIXOR_TLS_CERT="$work/proxy-chain.pem" VELIXOR_SERVER="$backend" \
    haproxy -db -f "$config" >"$work/haproxy.out" 2>"$work/haproxy.err" &
  proxy_pid=$!
  for _ in $(seq 100); do
    answers 127.0.0.1 "$candidate" && answers 127.0.0.2 "$candidate" && port=$candidate && break
    kill -0 "$proxy_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -n "$port" ]; then
    pids+=("$proxy_pid")
    break
  fi
  kill "$proxy_pid" 2>/dev/null || true
  wait "$proxy_pid" 2>/dev/null || true
done
[ -n "$port" ] || fail "haproxy did not start"
url="wss://localhost:$port/"

# The pinned game through the proxy, as tests/online/through_server_test.sh plays it.
seat() {
  local name=$1
  shift
  "$replay" --server "$url" --ca "$work/ca.pem" --timeout 30 --state "$work/$name.json" \
    --png "$work/$name.png" "$@" >"$work/$name.out" 2>"$work/$name.err"
}
seat left --online --keys "$work/left.keys" &
left_pid=$!
pids+=("$left_pid")
wait_for "$work/left.out" '^sala: ' || fail "the creating seat printed no room code"
code=$(sed -n 's/^sala: //p' "$work/left.out")
seat right --join "$code" --keys "$work/right.keys" || fail "the joining seat failed"
wait "$left_pid" || fail "the creating seat failed"
for name in left right; do
  cmp -s "$work/pinned.json" "$work/$name.json" || fail "$name's state differs from the pinned game's"
  cmp -s "$work/pinned.png" "$work/$name.png" || fail "$name's picture differs from the pinned game's"
done

# refused NAME PROBLEM URL [ARGS...]: a client that must not get past the handshake ends with
# status 1 and one line on stderr naming PROBLEM; the server sees no room made.
refused() {
  local name=$1 problem=$2 address=$3
  shift 3
  local status=0
  "$replay" --online --server "$address" --timeout 10 --keys "$work/left.keys" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
  [ "$status" = 1 ] || fail "$name: ended with status $status, not 1"
  [ "$(wc -l <"$work/$name.err")" = 1 ] || fail "$name: not one line on stderr"
  grep -q "certificate" "$work/$name.err" || fail "$name: the line does not say it is the certificate"
  grep -q "$problem" "$work/$name.err" || fail "$name: the line does not name '$problem'"
  grep -q '^sala: ' "$work/$name.out" && fail "$name: was given a room"
  return 0
}
refused untrusted "unable to get local issuer certificate" "$url"
refused other_authority "unable to get local issuer certificate" "$url" --ca "$work/other.pem"
refused wrong_host "IP address mismatch" "wss://127.0.0.2:$port/" --ca "$work/ca.pem"
echo "tls: room $code through HAProxy on port $port: both seats end in the pinned game;" \
  "untrusted and wrongly named certificates refused"
