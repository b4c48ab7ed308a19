#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the HTTP client's tests.

Usage: test-http-server.py PORT_FILE
Makes a test certificate authority and server certificates with openssl (for localhost and
127.0.0.1, and for "wrong.test", both signed by the authority; one self-signed for localhost that
nobody trusts), listens on three free ports (plain HTTP; HTTPS under the authority's localhost
certificate; HTTPS under the self-signed one), writes five lines to PORT_FILE (the HTTP port, the
trusted HTTPS port and the path of the authority's certificate, then the untrusted HTTPS port and
the folder of the certificates, which the mail test servers use: server.pem and server.key,
wrong.pem and wrong.key, self.pem and self.key) and serves until killed. Every port serves:
  GET|POST /echo...        200, the method, the path and query, the Content-Type and the body
  GET /user-agent          200, the User-Agent header seen ("<none>" when absent)
  GET /status/N            status N with a small HTML body
  GET|POST /redirect/N     302 to /redirect/N-1; /redirect/0 answers 200 "done <method>"
  GET /stall               headers and 10 of 1000 announced bytes, then silence (at most 20 s)
  GET /stall-headers       silence before the headers (at most 20 s)
  GET /to-http             302 to the plain HTTP server's /echo
  GET /to-host/HOST        302 to /echo of this server's port on HOST
  GET /bytes/N             200 with N bytes "x" and their Content-Length
  GET /unsized/N           200 with N bytes "x", no Content-Length: the end of the connection ends them
  GET /guide/N             a TV guide of N programmes on two channels, written as it is made
  GET /guide-hostile/KIND  a DOCTYPE naming /xmltv.dtd of this server and a local file, with
                           entities that would expand a billion times, used in the guide ("laughs")
                           or only declared ("unused"); or a web page ("html")
  GET /guide-bench/MB      the guide benchmark's TV guide of 200 channels, about MB MiB
  GET /media/N.mp4         200 "video/mp4" with N bytes and their Content-Length
  GET /media-cut/N.mp4     the same head, then N/2 bytes and the end of the connection
The weather client's tests take /weather/CASE as the service's address:
  GET /weather/CASE/data/2.5/onecall?..  the forecast, and /data/2.5/weather?.. the current
                                          weather, of the recorded replies in weather/testdata;
                                          CASE "ok" answers them, "refused" answers 401 with a
                                          numeric "cod", "blocked" 200 with a textual "cod",
                                          "html" 502 with an HTML page, "stall" stalls as /stall
  GET /weather/log                        every request line of the weather routes, one a line
The software update's tests keep files in slots of their own (SLOT is any word):
  PUT /update/SLOT/NAME            stores the body as the file NAME of the slot
  POST /update/SLOT/NAME?sign=A|B  signs the stored program with test certificate A or B
                                   (osslsigncode; both certificates are made at start)
  GET|POST /update/SLOT/NAME       200 with the stored file, 404 when there is none; the update
                                   check fetches its release record by POST and its installer by
                                   GET
  GET /update/SLOT/log             every GET and POST of the slot's files, one a line
The picture cache's tests (KIND "photo.jpg": a 1024 x 768 JPEG, "grain.jpg": one of fine grain,
which holds more than 20,000 bytes even at 320 x 240, "small.png": a 300 x 200 PNG of about
15,000 bytes, all made by ImageMagick at start; "none": a body that is no picture; TOKEN any word,
so that each test asks for addresses of its own):
  GET /picture/KIND/TOKEN          200 with that body
  GET /requests/PATH               200, how many requests for /PATH this server has seen
The album covers' tests take this server as the music catalogue:
  GET /search?term=T&limit=1&entity=song  one hit whose cover address holds the size token twice
                                          for T "Alpha+%26+Beta+Song+One", 503 with a hit for
                                          "Error+Page", silence before the headers (at most 20 s)
                                          for "Stalled+Song", no hit for any other term
"""
import http.server
import json
import os
import re
import signal
import ssl
import subprocess
import sys
import tempfile
import threading
import time


class Requests:
    """How many requests each path saw, for the tests that count them; and the pictures."""
    lock = threading.Lock()
    counts = {}
    pictures = {"none": b"<html><body>no picture here</body></html>"}


def make_pictures(folder):
    """The picture cache's test pictures: a photograph-like JPEG and a small PNG, each a gradient
    under a blurred grain."""
    def picture(name, size, gradient, grain, blur, options):
        path = os.path.join(folder, name)
        subprocess.run(["convert", "-seed", "5", "-size", size, gradient,
                        "(", "-size", grain, "xc:gray", "+noise", "Random", "-blur", blur,
                        "-resize", size, ")", "-compose", "overlay", "-composite",
                        *options, path], check=True)
        with open(path, "rb") as source:
            Requests.pictures[name] = source.read()
    picture("photo.jpg", "1024x768", "gradient:navy-orange", "256x192", "0x2", ["-quality", "90"])
    picture("small.png", "300x200", "gradient:red-blue", "100x66", "0x4",
            ["-depth", "8", "-colors", "96"])
    grain = os.path.join(folder, "grain.jpg")
    subprocess.run(["convert", "-seed", "5", "-size", "1024x768", "xc:gray", "+noise", "Random",
                    "-quality", "90", grain], check=True)
    with open(grain, "rb") as source:
        Requests.pictures["grain.jpg"] = source.read()


class UpdateFiles:
    """The software update's slots: their files and the requests they saw."""
    lock = threading.Lock()
    files = {}
    log = {}
    signing = {}  # certificate name to (certificate, key) paths


def sign(data, certificate_name):
    certificate, key = UpdateFiles.signing[certificate_name]
    folder = tempfile.mkdtemp(prefix="kestrel-test-sign-")
    try:
        unsigned, signed = os.path.join(folder, "in.exe"), os.path.join(folder, "out.exe")
        with open(unsigned, "wb") as out:
            out.write(data)
        subprocess.run(["osslsigncode", "sign", "-certs", certificate, "-key", key,
                        "-n", "Kestrel test", "-in", unsigned, "-out", signed],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(signed, "rb") as file:
            return file.read()
    finally:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)


class WeatherService:
    """The weather routes' request lines, and the recorded replies they answer with."""
    lock = threading.Lock()
    requests = []
    testdata = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "weather",
                            "testdata")


def bench_programme(channel, index):
    """One programme of about 500 bytes, as the media core's guide benchmark writes it."""
    minutes = index * 30
    def at(m):
        return "202612%02d%02d%02d00 +0100" % (1 + (m // 1440) % 28, (m // 60) % 24, m % 60)
    return ('<programme start="%s" stop="%s" channel="ch%d.be">\n'
            '  <title lang="nl">Programma %d &amp; meer</title>\n'
            '  <title lang="en">Programme %d</title>\n'
            '  <sub-title>Deel %d</sub-title>\n'
            '  <desc lang="nl">Een beschrijving van het programma met wat tekst erbij, zodat een '
            'gids zo lang wordt als een echte gids: nieuws, weer, sport en meer over de dag die '
            'komt. Nummer %d.</desc>\n'
            '  <category>Nieuws</category>\n'
            '  <episode-num system="onscreen">%d</episode-num>\n'
            '</programme>\n') % (at(minutes), at(minutes + 25), channel, index, index,
                                  index % 13, index, index % 40)


def write_bench_guide(out, target):
    """The media core's benchmark guide of 200 channels, about `target` bytes."""
    channels = 200
    chunk = ['<?xml version="1.0" encoding="UTF-8"?>\n<tv>\n']
    chunk += ['<channel id="ch%d.be"><display-name>Kanaal %d</display-name></channel>\n' % (c, c)
              for c in range(channels)]
    size = sum(len(part) for part in chunk)
    written = 0
    index = 0
    while written + size < target:
        part = bench_programme(index % channels, index // channels)
        chunk.append(part)
        size += len(part)
        index += 1
        if size > (1 << 20):
            out.write("".join(chunk).encode())
            written += size
            chunk, size = [], 0
    chunk.append("</tv>\n")
    out.write("".join(chunk).encode())


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    http_port = 0

    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="text/plain; charset=utf-8", headers=()):
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def silence(self):
        # Ends early when the client goes away.
        deadline = time.time() + 20
        self.connection.settimeout(0.2)
        while time.time() < deadline:
            try:
                if self.connection.recv(1) == b"":
                    break
            except OSError as error:
                if "timed out" not in str(error):
                    break
        self.close_connection = True

    def handle_update(self, method, slot, name, query, request_body):
        key = (slot, name)
        with UpdateFiles.lock:
            if method == "PUT":
                UpdateFiles.files[key] = request_body
                self.reply(200, "stored")
            elif name == "log":
                self.reply(200, "".join(line + "\n" for line in UpdateFiles.log.get(slot, [])))
            elif query.startswith("sign="):
                certificate = query[len("sign="):]
                if key not in UpdateFiles.files or certificate not in UpdateFiles.signing:
                    self.reply(404, "not found")
                    return
                UpdateFiles.files[key] = sign(UpdateFiles.files[key], certificate)
                self.reply(200, "signed")
            else:
                UpdateFiles.log.setdefault(slot, []).append("%s %s" % (method, name))
                if key in UpdateFiles.files:
                    self.reply(200, UpdateFiles.files[key], "application/octet-stream")
                else:
                    self.reply(404, "not found")

    def handle_weather(self, case, endpoint):
        with WeatherService.lock:
            WeatherService.requests.append(self.requestline)
        if case == "ok":
            name = "forecast.json" if endpoint == "onecall" else "current.json"
            with open(os.path.join(WeatherService.testdata, name), "rb") as file:
                self.reply(200, file.read(), "application/json; charset=utf-8")
        elif case == "refused":
            self.reply(401, '{"cod":401, "message": "Invalid API key. Please see the service\'s '
                       'FAQ for more info."}', "application/json; charset=utf-8")
        elif case == "blocked":
            self.reply(200, '{"cod":"429", "message": "Your account is temporary blocked due to '
                       'exceeding of requests limitation of your subscription type."}',
                       "application/json; charset=utf-8")
        elif case == "html":
            self.reply(502, "<html><head><title>502 Bad Gateway</title></head><body><h1>502 Bad "
                       "Gateway</h1></body></html>", "text/html")
        elif case == "stall":
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b'{"lat": 50.')
            self.wfile.flush()
            self.silence()
        else:
            self.reply(404, "not found")

    def handle_any(self, method):
        request_body = self.body()
        path = self.path
        with Requests.lock:
            Requests.counts[path] = Requests.counts.get(path, 0) + 1
        if m := re.fullmatch(r"/weather/([\w-]+)/data/2\.5/(onecall|weather)\?.*", path):
            self.handle_weather(m.group(1), m.group(2))
        elif path == "/weather/log":
            with WeatherService.lock:
                self.reply(200, "".join(line + "\n" for line in WeatherService.requests))
        elif m := re.fullmatch(r"/update/(\w+)/([\w.-]+)(?:\?(.*))?", path):
            self.handle_update(method, m.group(1), m.group(2), m.group(3) or "", request_body)
        elif path.startswith("/echo"):
            text = "%s %s\nContent-Type: %s\n\n" % (
                method, path, self.headers.get("Content-Type", "<none>"))
            self.reply(200, text.encode() + request_body)
        elif path == "/user-agent":
            self.reply(200, self.headers.get("User-Agent", "<none>"))
        elif m := re.fullmatch(r"/status/(\d+)", path):
            status = int(m.group(1))
            self.reply(status, "<html><body>status %d</body></html>" % status, "text/html")
        elif m := re.fullmatch(r"/redirect/(\d+)", path):
            n = int(m.group(1))
            if n == 0:
                self.reply(200, "done " + method)
            else:
                self.reply(302, "", headers=[("Location", "/redirect/%d" % (n - 1))])
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.silence()
        elif path == "/stall-headers":
            self.silence()
        elif m := re.fullmatch(r"/to-host/([\w.:-]+)", path):
            target = "http://%s:%d/echo" % (m.group(1), self.server.server_address[1])
            self.reply(302, "", headers=[("Location", target)])
        elif m := re.fullmatch(r"/bytes/(\d+)", path):
            self.reply(200, b"x" * int(m.group(1)))
        elif m := re.fullmatch(r"/unsized/(\d+)", path):
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"x" * int(m.group(1)))
            self.close_connection = True
        elif m := re.fullmatch(r"/guide/(\d+)", path):
            # A TV guide of that many programmes on two channels, written as it is made.
            self.send_response(200)
            self.send_header("Content-Type", "application/xml")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b'<?xml version="1.0" encoding="UTF-8"?>\n<tv>\n'
                             b'<channel id="one.be"><display-name>One</display-name></channel>\n'
                             b'<channel id="two.be"><display-name>Two</display-name></channel>\n')
            def at(minutes):
                day, minute = divmod(minutes, 1440)
                return "202612%02d%02d%02d00 +0100" % (1 + day % 28, minute // 60, minute % 60)
            # Each channel's programmes follow each other hour by hour.
            for i in range(int(m.group(1))):
                self.wfile.write(('<programme start="%s" stop="%s" channel="%s"><title>Programme %d'
                                  '</title></programme>\n'
                                  % (at(i * 30), at(i * 30 + 60), ("one.be", "two.be")[i % 2], i))
                                 .encode())
            self.wfile.write(b"</tv>\n")
            self.close_connection = True
        elif m := re.fullmatch(r"/guide-hostile/(laughs|unused|html)", path):
            # A DOCTYPE naming this server's /xmltv.dtd and a local file, with entities that
            # would expand a billion times: used, or only declared; or a web page.
            dtd = ('<?xml version="1.0"?>\n<!DOCTYPE tv SYSTEM "http://127.0.0.1:%d/xmltv.dtd" [\n'
                   '<!ENTITY file SYSTEM "file:///c:/windows/win.ini">\n<!ENTITY lol "lol">\n'
                   % self.server.server_address[1])
            for level in range(1, 10):
                previous = "lol" if level == 1 else "lol%d" % (level - 1)
                dtd += '<!ENTITY lol%d "%s">\n' % (level, ("&%s;" % previous) * 10)
            dtd += "]>\n"
            body = {"laughs": dtd + '<tv><channel id="a"><display-name>&lol9;&file;'
                                    '</display-name></channel></tv>\n',
                    "unused": dtd + '<tv><channel id="a"><display-name>A</display-name>'
                                    '</channel></tv>\n',
                    "html": "<html><body>Not found</body></html>\n"}[m.group(1)]
            self.reply(200, body, "application/xml")
        elif m := re.fullmatch(r"/guide-bench/(\d+)", path):
            self.send_response(200)
            self.send_header("Content-Type", "application/xml")
            self.send_header("Connection", "close")
            self.end_headers()
            write_bench_guide(self.wfile, int(m.group(1)) << 20)
            self.close_connection = True
        elif m := re.fullmatch(r"/search\?term=([^&]*)&limit=1&entity=song", path):
            # The music catalogue's search: one song with a cover whose size token shows twice,
            # a search that is never answered, an error page that still names a cover, and no hit
            # for any other term.
            if m.group(1) == "Alpha+%26+Beta+Song+One":
                cover = "http://127.0.0.1/covers/100x100bb/Alpha-100x100bb.jpg"
                self.reply(200, json.dumps({"resultCount": 1,
                                            "results": [{"artworkUrl100": cover}]}))
            elif m.group(1) == "Stalled+Song":
                self.silence()
            elif m.group(1) == "Error+Page":
                self.reply(503, json.dumps({"resultCount": 1, "results": [
                    {"artworkUrl100": "https://c.test/error-100x100bb.jpg"}]}))
            else:
                self.reply(200, json.dumps({"resultCount": 0, "results": []}))
        elif path == "/to-http":
            target = "http://127.0.0.1:%d/echo" % Handler.http_port
            self.reply(302, "", headers=[("Location", target)])
        elif m := re.fullmatch(r"/media(-cut)?/(\d+)\.mp4", path):
            # A video of N bytes counting 0..255 over and over; cut: half of it, then the
            # connection ends.
            size = int(m.group(2))
            data = bytes(i % 256 for i in range(size))
            self.send_response(200)
            self.send_header("Content-Type", "video/mp4")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.write(data[:size // 2] if m.group(1) else data)
            if m.group(1):
                self.wfile.flush()
                self.close_connection = True
        elif m := re.fullmatch(r"/picture/(photo\.jpg|grain\.jpg|small\.png|none)/[\w.-]+", path):
            kind = m.group(1)
            content_type = {"photo.jpg": "image/jpeg", "grain.jpg": "image/jpeg",
                            "small.png": "image/png"}.get(kind, "text/html")
            self.reply(200, Requests.pictures[kind], content_type)
        elif m := re.fullmatch(r"/requests(/.*)", path):
            with Requests.lock:
                self.reply(200, str(Requests.counts.get(m.group(1), 0)))
        else:
            self.reply(404, "not found")

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")

    def do_PUT(self):
        self.handle_any("PUT")


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_certificates(folder):
    """A test authority, a server certificate it signed and a self-signed one, for 127.0.0.1."""
    def path(name):
        return os.path.join(folder, name)

    extensions = path("server.ext")
    with open(extensions, "w") as out:
        out.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                  "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=Kestrel Test Authority", "-keyout", path("ca.key"),
            "-out", path("ca.pem"), "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
            "-keyout", path("server.key"), "-out", path("server.csr"))
    openssl("x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"),
            "-CAkey", path("ca.key"), "-CAcreateserial", "-days", "2",
            "-extfile", extensions, "-out", path("server.pem"))
    # The same authority's certificate for another name, which a client must refuse on localhost.
    with open(path("wrong.ext"), "w") as out:
        out.write("subjectAltName=DNS:wrong.test\n"
                  "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=wrong.test",
            "-keyout", path("wrong.key"), "-out", path("wrong.csr"))
    openssl("x509", "-req", "-in", path("wrong.csr"), "-CA", path("ca.pem"),
            "-CAkey", path("ca.key"), "-CAcreateserial", "-days", "2",
            "-extfile", path("wrong.ext"), "-out", path("wrong.pem"))
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
            "-keyout", path("self.key"), "-out", path("self.pem"))
    # Two code-signing certificates for the software update's tests.
    for name in ("A", "B"):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                "-subj", "/CN=Kestrel Test Publisher " + name,
                "-addext", "extendedKeyUsage=codeSigning",
                "-keyout", path("sign%s.key" % name), "-out", path("sign%s.pem" % name))
        UpdateFiles.signing[name] = (path("sign%s.pem" % name), path("sign%s.key" % name))
    return path


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


def tls_server(certificate, key):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))  # so the certificates are removed
    folder = tempfile.mkdtemp(prefix="kestrel-test-http-")
    path = make_certificates(folder)
    make_pictures(folder)
    plain = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    plain.daemon_threads = True
    Handler.http_port = plain.server_address[1]
    trusted = tls_server(path("server.pem"), path("server.key"))
    untrusted = tls_server(path("self.pem"), path("self.key"))
    for server in (plain, trusted, untrusted):
        serve(server)
    with open(sys.argv[1] + ".tmp", "w") as out:
        out.write("%d\n%d\n%s\n%d\n%s\n" % (plain.server_address[1], trusted.server_address[1],
                                               path("ca.pem"), untrusted.server_address[1],
                                               folder))
    # The port file appears whole, so a reader never sees half of it.
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])
    try:
        while True:
            time.sleep(3600)
    finally:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)


if __name__ == "__main__":
    main()
