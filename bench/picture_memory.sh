#!/usr/bin/env bash
# Peak memory of the client on the home tab when every picture the server sends is 4,500 x 4,500
# pixels: a proxy between the client and the sandbox answers each picture with such a PNG and passes
# everything else on; the client, offscreen, fills the home tab and scrolls it to the end and back, under
# /usr/bin/time -v. With --plain the sandbox's own pictures pass through, for comparison.
#
# With --photo WxH it measures the avatar road instead: the demo member signs in, picks an album photo
# of that size (a grained JPEG as a camera writes it, the setting albumImage), crops it and uploads it.
# Run it with 8000x6000 (48 MP) and with 600x400 for the road's own memory: the difference is what the
# large photo costs.
#
#   bench/picture_memory.sh [--plain] [--side N] [--photo WxH] [--shot FILE.png] [BUILD_DIR]
#   (build/release by default)
#
# Notes (release build, offscreen, on the shared 8-core development machine): the avatar road peaks at
# 87 to 89 MB resident with the 8000 x 6000 photo (a 16.7 MB file, which is read whole) and at 73 to
# 76 MB with a 600 x 400 one: the 48 MP photo costs about 13 MB. Before photos were read at the size
# they are used at, an 8000 x 6000 photo never reached the cropper (Qt refuses to allocate its 192 MB)
# and a 5600 x 5600 one took the road to 457 MB (now 91 MB).
set -euo pipefail
cd "$(dirname "$0")/.."
side=4500
plain=0
photo=
shot=
build=build/release
while [ $# -gt 0 ]; do
  case "$1" in
    --plain) plain=1 ;;
    --side) side=$2; shift ;;
    --photo) photo=$2; shift ;;
    --shot) shot=$2; shift ;;
    *) build=$1 ;;
  esac
  shift
done
client=$build/src/app/quillmax
sandbox=$build/sandbox/quillmax-sandbox
make_photo=$build/src/services/quill-make-photo
[ -x "$client" ] && [ -x "$sandbox" ] || { echo "build the client and the sandbox first ($build)" >&2; exit 1; }
if [ -n "$photo" ]; then
  [[ "$photo" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "--photo takes WIDTHxHEIGHT, e.g. 8000x6000" >&2; exit 1; }
  [ -x "$make_photo" ] || { echo "build quill-make-photo first ($build)" >&2; exit 1; }
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The address a log's line "PREFIX http://..." names, waited for up to 30 s.
address_in() {
  local address
  for _ in $(seq 1 300); do
    address=$(sed -n "s/^$2 \(http:\/\/[^ ]*\).*/\1/p" "$1" | head -n 1)
    [ -n "$address" ] && { echo "$address"; return 0; }
    sleep 0.1
  done
  cat "$1" >&2
  return 1
}

"$sandbox" --port 0 --data "$work/sandbox" >"$work/sandbox.log" 2>&1 &
pids+=($!)
upstream=$(address_in "$work/sandbox.log" "listening on")

# Runs the client on the script under /usr/bin/time -v and prints its peak resident size, in KB.
peak_of_client() {
  QUILLMAX_HOME=$work/home QT_QPA_PLATFORM=offscreen /usr/bin/time -v "$client" --automate "$work/script.txt" \
    --shots "$work/shots" >"$work/client.log" 2>"$work/time.log" || { cat "$work/client.log" "$work/time.log" >&2; exit 1; }
  [ -z "$shot" ] || cp "$work/shots/last.png" "$shot"
  sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.log"
}

if [ -n "$photo" ]; then
  "$make_photo" "$work/photo.jpg" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" --grain
  mkdir -p "$work/home"
  cp "$work/sandbox/client-settings.json" "$work/home/settings.json"
  cat >"$work/script.txt" <<'SCRIPT'
wait 0.5
tab 我的
tap 登录/注册
tap 请输入注册手机号
type 13700137000
tap 请输入密码
type demo1234
tap 登录
wait-text 退出登录
tap 个人信息
expect-screen UserInfoTVC
wait 1
tap 头像:
tap 从相册中选取
wait-text 确定
expect-screen ImageCropperViewController
tap 确定
wait-text 头像上传成功
wait 1
shot last
SCRIPT
  peak=$(QUILLMAX_ALBUM_IMAGE=$work/photo.jpg peak_of_client)
  echo "avatar road with an album photo of $photo pixels ($(stat -c %s "$work/photo.jpg") bytes): peak resident $peak KB"
  exit 0
fi

python3 - "$upstream" "$side" "$plain" >"$work/proxy.log" 2>&1 <<'PY' &
import http.server, re, struct, sys, urllib.error, urllib.request, zlib

upstream, side, plain = sys.argv[1].rstrip("/"), int(sys.argv[2]), sys.argv[3] == "1"
PICTURES = re.compile(r"^/+(app/+)?(gift_imgs|shop_imgs|ptype_imgs|product_imgs|app_imgs|member_header|food_imgs|start_imgs)/")

def png(side):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = bytes(x * 7 % 256 for x in range(side * 3))
    raw = b"".join(b"\0" + row[y % 3:] + row[:y % 3] for y in range(side))
    header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b"")

BIG = png(side)

class Proxy(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args): pass
    def reply(self, status, kind, body):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def forward(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else None
        if not plain and PICTURES.match(self.path):
            return self.reply(200, "image/png", BIG)
        request = urllib.request.Request(upstream + self.path, data=body, method=self.command)
        if self.headers.get("Content-Type"): request.add_header("Content-Type", self.headers["Content-Type"])
        try:
            with urllib.request.urlopen(request, timeout=30) as r:
                self.reply(r.status, r.headers.get("Content-Type", "application/octet-stream"), r.read())
        except urllib.error.HTTPError as e:
            self.reply(e.code, e.headers.get("Content-Type", "text/plain"), e.read())
    do_GET = do_POST = forward

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Proxy)
print("proxy on http://127.0.0.1:%d/" % server.server_address[1], flush=True)
server.serve_forever()
PY
pids+=($!)
proxy=$(address_in "$work/proxy.log" "proxy on")

mkdir -p "$work/home"
sed "s|${upstream%/}/|$proxy|g" "$work/sandbox/client-settings.json" >"$work/home/settings.json"
cat >"$work/script.txt" <<'SCRIPT'
wait 0.5
expect-screen 首页
wait-text 还剩余:76件
wait 3
scroll 600
wait 2
scroll 600
wait 2
scroll 1200
wait 2
scroll -2400
wait 2
shot last
SCRIPT

peak=$(peak_of_client)
pictures=$([ "$plain" = 1 ] && echo "the sandbox's pictures" || echo "pictures of $side x $side pixels")
echo "home tab with $pictures: peak resident $peak KB"
