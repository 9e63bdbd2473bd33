#!/usr/bin/python3
"""Loopback HTTP and HTTPS server for the network tests.

Usage: testserver.py WORKDIR [FILEROOT]

Makes a test certificate authority, a server certificate it signed for 127.0.0.1 and a self-signed
certificate that nobody trusts, all with openssl, in WORKDIR. The authority alone is written to
WORKDIR/trust/test-authority.pem, so that the folder can be handed to the program as a folder of
trusted authorities. Then it serves three ports on 127.0.0.1: plain http, https with the signed
certificate, and https with the untrusted one. It prints one line of JSON to stdout:

    {"http": PORT, "https": PORT, "untrusted": PORT, "authority": PATH}

and serves until its standard input is closed.

Paths (the same on every port):
    /files/NAME                     the file FILEROOT/NAME (Content-Type from its suffix)
    /html                           a small HTML page
    /empty                          200 with an empty body
    /status/CODE                    an error page with that status
    /redirect?to=URL[&code=C]       a redirection to URL (302 unless C is given)
    /hop/K?n=N&to=URL               /hop/K+1 while K < N, then URL: N redirections before URL
    /cycle/K?period=P               /cycle/(K+1) mod P: a redirection loop of P addresses
    /drip?first=MS&interval=MS&count=N&chunk=B&length=L&silence=MS
                                    waits FIRST ms, then sends COUNT chunks of B bytes INTERVAL ms
                                    apart, then stays silent for SILENCE ms; Content-Length L
                                    when given (L may be larger than what is sent)
    /big?size=B[&length=0]          B bytes, with a Content-Length unless length=0
    /hits?path=P                    how often P (path and query) was requested
    POST /echo                      the request's body, its User-Agent in X-Seen-User-Agent
"""

import json
import os
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CONTENT_TYPES = {
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".jpeg": "image/jpeg",
    ".gif": "image/gif",
    ".bmp": "image/bmp",
    ".tif": "image/tiff",
    ".ico": "image/x-icon",
    ".html": "text/html",
}

hits = {}
hits_lock = threading.Lock()
file_root = None


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(workdir):
    key = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    trust = os.path.join(workdir, "trust")
    os.makedirs(trust, exist_ok=True)
    authority = os.path.join(trust, "test-authority.pem")
    authority_key = os.path.join(workdir, "authority.key")
    openssl("req", "-x509", *key, "-keyout", authority_key, "-out", authority, "-days", "2",
            "-subj", "/CN=Loopback Test Authority",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")

    extensions = os.path.join(workdir, "server.ext")
    with open(extensions, "w") as f:
        f.write("basicConstraints=CA:FALSE\n"
                "keyUsage=digitalSignature\n"
                "extendedKeyUsage=serverAuth\n"
                "subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    server_key = os.path.join(workdir, "server.key")
    server_request = os.path.join(workdir, "server.csr")
    server_cert = os.path.join(workdir, "server.crt")
    openssl("req", *key, "-keyout", server_key, "-out", server_request, "-subj", "/CN=127.0.0.1")
    openssl("x509", "-req", "-in", server_request, "-CA", authority, "-CAkey", authority_key,
            "-CAcreateserial", "-out", server_cert, "-days", "2", "-extfile", extensions)

    untrusted_key = os.path.join(workdir, "untrusted.key")
    untrusted_cert = os.path.join(workdir, "untrusted.crt")
    openssl("req", "-x509", *key, "-keyout", untrusted_key, "-out", untrusted_cert, "-days", "2",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost")
    return authority, (server_cert, server_key), (untrusted_cert, untrusted_key)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def send_body(self, status, body, content_type="application/octet-stream", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, target, code=302):
        self.send_body(code, b"", "text/plain", [("Location", target)])

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        with hits_lock:
            hits[self.path] = hits.get(self.path, 0) + 1
        parts = url.path.strip("/").split("/")
        try:
            handler = getattr(self, "get_" + parts[0], None)
            if handler is None:
                self.send_body(404, b"not found", "text/plain")
            else:
                handler(parts[1:], query)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if urllib.parse.urlsplit(self.path).path != "/echo":
            self.send_body(404, b"not found", "text/plain")
            return
        self.send_body(200, body, "application/octet-stream",
                       [("X-Seen-User-Agent", self.headers.get("User-Agent", ""))])

    def get_files(self, rest, query):
        name = "/".join(rest)
        path = os.path.normpath(os.path.join(file_root or "", name))
        if not file_root or not path.startswith(os.path.abspath(file_root) + os.sep) or not os.path.isfile(path):
            self.send_body(404, b"not found", "text/plain")
            return
        with open(path, "rb") as f:
            body = f.read()
        self.send_body(200, body, CONTENT_TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream"))

    def get_html(self, rest, query):
        self.send_body(200, b"<!DOCTYPE html><html><body><p>Not a picture</p></body></html>", "text/html")

    def get_empty(self, rest, query):
        self.send_body(200, b"", "image/jpeg")

    def get_status(self, rest, query):
        code = int(rest[0])
        self.send_body(code, b"<html><body>error %d</body></html>" % code, "text/html")

    def get_redirect(self, rest, query):
        self.redirect(query["to"], int(query.get("code", "302")))

    def get_hop(self, rest, query):
        k, n = int(rest[0]), int(query["n"])
        if k < n:
            self.redirect("/hop/%d?%s" % (k + 1, urllib.parse.urlencode({"n": n, "to": query["to"]})))
        else:
            self.redirect(query["to"])

    def get_cycle(self, rest, query):
        period = int(query["period"])
        self.redirect("/cycle/%d?period=%d" % ((int(rest[0]) + 1) % period, period))

    def get_drip(self, rest, query):
        first = int(query.get("first", "0"))
        interval = int(query.get("interval", "0"))
        count = int(query.get("count", "1"))
        chunk = int(query.get("chunk", "1"))
        silence = int(query.get("silence", "0"))
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if "length" in query:
            self.send_header("Content-Length", query["length"])
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.flush()
        time.sleep(first / 1000.0)
        for i in range(count):
            if i:
                time.sleep(interval / 1000.0)
            self.wfile.write(b"x" * chunk)
            self.wfile.flush()
        time.sleep(silence / 1000.0)
        self.close_connection = True

    def get_big(self, rest, query):
        size = int(query["size"])
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if query.get("length", "1") != "0":
            self.send_header("Content-Length", str(size))
        else:
            self.send_header("Connection", "close")
        self.close_connection = True
        self.end_headers()
        block = b"\0" * 65536
        while size > 0:
            self.wfile.write(block[:size])
            size -= len(block)

    def get_hits(self, rest, query):
        with hits_lock:
            count = hits.get(query["path"], 0)
        self.send_body(200, str(count).encode(), "text/plain")


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass


def serve(certificate=None):
    server = Server(("127.0.0.1", 0), Handler)
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*certificate)
        # The handshake runs in the request's thread, so a client that never finishes it blocks
        # nobody else.
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    global file_root
    workdir = sys.argv[1]
    file_root = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    authority, signed, untrusted = make_certificates(workdir)
    plain = serve()
    secure = serve(signed)
    rogue = serve(untrusted)
    print(json.dumps({"http": plain.server_address[1], "https": secure.server_address[1],
                      "untrusted": rogue.server_address[1], "authority": authority}), flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
