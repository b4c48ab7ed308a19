#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the HTTP client's tests.

Usage: test-http-server.py PORT_FILE
Listens on a free port, writes the port number to PORT_FILE and serves until killed:
  GET|POST /echo...        200, the method, the path and query, the Content-Type and the body
  GET /user-agent          200, the User-Agent header seen ("<none>" when absent)
  GET /status/N            status N with a small HTML body
  GET|POST /redirect/N     302 to /redirect/N-1; /redirect/0 answers 200 "done <method>"
  GET /stall               headers and 10 of 1000 announced bytes, then silence (at most 20 s)
  GET /stall-headers       silence before the headers (at most 20 s)
"""
import http.server
import re
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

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

    def handle_any(self, method):
        request_body = self.body()
        path = self.path
        if path.startswith("/echo"):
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
        else:
            self.reply(404, "not found")

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    with open(sys.argv[1] + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    # The port file appears whole, so a reader never sees half a number.
    import os
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
