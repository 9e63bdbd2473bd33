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

The web service's endpoint (the same on every port):
    POST /api.php                   checks the request document (children c, a, s, d of r in that
                                    order, API version 3, "ploc" first in s, the content type, compact
                                    UTF-8; else 400 naming the fault), records it, and answers by its
                                    command id as the behaviour set for that id (or for "*") says
    POST /control                   a JSON object: {"reset": true} forgets behaviours and records;
                                    {"command": ID or "*", "mode": MODE, ...} sets the behaviour:
        answer    the document DOCUMENT of the recorded answers (tests/data/server), after DELAY
                  ms; with INTERVAL, in chunks of CHUNK bytes INTERVAL ms apart. "@SERVER@" in a
                  document stands for this server's plain-http address (http://127.0.0.1:PORT),
                  so that recorded answers can name pictures under /files/
        status    an HTML error page with STATUS (500, 503, ...)
        redirect  a 302 to the plain-http endpoint of this server
        stall     the headers and AFTER bytes of DOCUMENT, then silence for STALL ms
        close     the headers (full length) and half of DOCUMENT, then the connection closes
        truncate  the first half of DOCUMENT as a complete answer
        empty     200 with no body
        binary    200 with SIZE (default 4096) bytes of noise
        big       200 with a well-formed document of SIZE bytes of small elements
        nested    200 with a successful status and DEPTH elements nested inside the data element
        lookup    for the automatic lookup: status 0 and a "g" that repeats the request's group
                  values, then one "f" per file of the request with the values it sent ("m" and
                  "x") and the [KEY, VALUE] pairs of FILEVALUES; DROP files left out at the end;
                  BARE: true sends the "f" elements without values, OWNVALUES: false only the
                  inherited ones ("x"); GROUPVALUES adds pairs to "g"
        catalogue for the automatic lookup: the JSON file CATALOGUE maps fingerprints to lists of
                  [KEY, VALUE] pairs (directly or under "fingerprints"); a file whose fingerprint ("m" with key 60) it lists gets those
                  values, every other file the values it sent
        sequence  the behaviours of STEPS in turn, one per request of the command; the last one
                  stays
    GET /requests                   JSON: {"requests": [{"command", "arrival", "end", "inFlight",
                                    "status", "fault", "key", "body"}...], "maxInFlight": N}; times in
                                    ms of a monotonic clock, inFlight the exchanges open at arrival,
                                    body the request document
"""

import json
import os
import random
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
import xml.etree.ElementTree as ElementTree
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

ANSWER_ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "server")
DEFAULT_ANSWERS = {"5d81fc49": "ping.xml", "74008092": "version-current.xml"}
# Every wait of a behaviour is bounded, so a forgotten test never holds a request thread for long.
MAX_WAIT_MS = 30000
MAX_BIG = 64 << 20

api_lock = threading.Lock()
behaviours = {}
sequence_counts = {}
records = []
in_flight = 0
max_in_flight = 0
# Counts the resets: exchanges begun before the last reset (a stalled answer the client gave up on)
# no longer count as in flight.
generation = 0
plain_port = 0


def now_ms():
    return time.monotonic() * 1000.0


def bounded_sleep(ms):
    time.sleep(min(max(float(ms), 0.0), MAX_WAIT_MS) / 1000.0)


def check_request(content_type, body):
    """The fault of an API request, or None when it is sound."""
    if content_type != "application/xml; charset=UTF-8":
        return "content type %r" % content_type
    prefix = b'<?xml version="1.0" encoding="UTF-8"?>'
    if not body.startswith(prefix):
        return "no XML declaration with version 1.0 and encoding UTF-8"
    if b"\n" in body or b"\r" in body or b"\t" in body or b"> <" in body:
        return "not compact"
    try:
        body.decode("utf-8")
        root = ElementTree.fromstring(body)
    except (UnicodeDecodeError, ElementTree.ParseError) as error:
        return "not well-formed: %s" % error
    if root.tag != "r":
        return "root %r" % root.tag
    children = [child.tag for child in root]
    if children != ["c", "a", "s", "d"]:
        return "children %r" % children
    client, command, settings = root[0], root[1], root[2]
    for name in ("v", "o", "k"):
        if name not in client.attrib:
            return "client without %r" % name
    key = client.get("k")
    if key and (len(key) != 48 or any(c not in "0123456789abcdef" for c in key)):
        return "client key of the wrong form"
    identifier = command.get("i", "")
    if len(identifier) != 8 or any(c not in "0123456789abcdef" for c in identifier):
        return "command id %r" % identifier
    if command.get("v") != "3":
        return "API version %r" % command.get("v")
    if len(settings) == 0 or settings[0].tag != "ploc" or not (settings[0].text or ""):
        return "settings do not start with ploc"
    return None


def answer_document(name):
    path = os.path.normpath(os.path.join(ANSWER_ROOT, name))
    if not path.startswith(os.path.normpath(ANSWER_ROOT) + os.sep) or not os.path.isfile(path):
        return None
    with open(path, "rb") as f:
        return f.read().replace(b"@SERVER@", b"http://127.0.0.1:%d" % plain_port)


def big_document(size):
    head = b'<?xml version="1.0" encoding="UTF-8"?><r><s c="0" t="1"/><d>'
    tail = b"</d></r>"
    element = b"<x/>"
    count = max(0, (min(size, MAX_BIG) - len(head) - len(tail)) // len(element))
    return head + element * count + tail


def nested_document(depth):
    head = b'<?xml version="1.0" encoding="UTF-8"?><r><s c="0" t="1"/><d>'
    depth = max(0, min(depth, MAX_BIG // 8))
    return head + b"<v>" * depth + b"</v>" * depth + b"</d></r>"


catalogues = {}


def load_catalogue(path):
    with api_lock:
        if path not in catalogues:
            with open(path, encoding="utf-8") as f:
                catalogue = json.load(f)
            # make-labelled-folders --catalogue writes the map under "fingerprints".
            catalogues[path] = catalogue.get("fingerprints", catalogue)
        return catalogues[path]


def lookup_answer(body, behaviour, catalogue=None):
    """The automatic lookup's answer to the request: what each file sent, and the given values; a
    file the catalogue knows by its fingerprint gets the catalogue's values instead."""
    request = ElementTree.fromstring(body)
    group = request.find("d/g")
    root = ElementTree.Element("r")
    ElementTree.SubElement(root, "s", c="0", t="1")
    data = ElementTree.SubElement(root, "d")
    answer = ElementTree.SubElement(data, "g")
    files = [] if group is None else group.findall("f")
    if group is not None:
        for value in group.findall("m"):
            answer.append(value)
    for key, value in behaviour.get("groupValues", []):
        ElementTree.SubElement(answer, "m", k=str(key), v=value)
    drop = int(behaviour.get("drop", 0))
    for sent in files[: max(0, len(files) - drop)]:
        element = ElementTree.SubElement(answer, "f")
        if behaviour.get("bare"):
            continue
        known = None
        if catalogue is not None:
            for value in sent.findall("m"):
                if value.get("k") == "60":
                    known = catalogue.get(value.get("v"))
        if known is not None:
            for key, value in known:
                ElementTree.SubElement(element, "m", k=str(key), v=str(value))
            continue
        for child in sent:
            if child.tag == "x" or (child.tag == "m" and behaviour.get("ownValues", True)):
                element.append(child)
        for key, value in behaviour.get("fileValues", []):
            ElementTree.SubElement(element, "m", k=str(key), v=value)
    return b'<?xml version="1.0" encoding="UTF-8"?>' + ElementTree.tostring(root, encoding="utf-8").split(b"?>", 1)[-1]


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
    # Headers and body go out as separate writes; with Nagle's algorithm the body would wait for
    # the client's delayed acknowledgement of the headers (40 ms on Linux).
    disable_nagle_algorithm = True

    def log_message(self, format, *args):
        pass

    def send_body(self, status, body, content_type="application/octet-stream", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.end_exchange()
        self.wfile.write(body)

    def end_exchange(self):
        """Marks the API exchange of this request as ended, once: right before its last bytes go out,
        since the client may start its next exchange as soon as it has them."""
        global in_flight
        record = getattr(self, "api_record", None)
        if record is None:
            return
        self.api_record = None
        with api_lock:
            if record["generation"] == generation:
                in_flight -= 1
            record["end"] = now_ms()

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
        arrival = now_ms()
        length = int(self.headers.get("Content-Length", "0"))
        if length < 0 or length > (16 << 20):
            self.send_body(413, b"too large", "text/plain")
            return
        body = self.rfile.read(length)
        path = urllib.parse.urlsplit(self.path).path
        try:
            if path == "/api.php":
                self.post_api(body, arrival)
                return
            if path == "/control":
                self.post_control(body)
                return
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True
            return
        if path != "/echo":
            self.send_body(404, b"not found", "text/plain")
            return
        self.send_body(200, body, "application/octet-stream",
                       [("X-Seen-User-Agent", self.headers.get("User-Agent", ""))])

    def post_control(self, body):
        global max_in_flight, in_flight, generation
        order = json.loads(body.decode("utf-8") or "{}")
        with api_lock:
            if order.get("reset"):
                behaviours.clear()
                sequence_counts.clear()
                records.clear()
                max_in_flight = 0
                in_flight = 0
                generation += 1
            if "command" in order:
                behaviours[order["command"]] = order
                sequence_counts.pop(order["command"], None)
        self.send_body(200, b"ok", "text/plain")

    def get_requests(self, rest, query):
        with api_lock:
            answer = {"requests": list(records), "maxInFlight": max_in_flight}
        self.send_body(200, json.dumps(answer).encode(), "application/json")

    def post_api(self, body, arrival):
        global in_flight, max_in_flight
        fault = check_request(self.headers.get("Content-Type", ""), body)
        command = ""
        key = None
        if fault is None:
            request = ElementTree.fromstring(body)
            command = request[1].get("i")
            key = request[0].get("k")
        with api_lock:
            in_flight += 1
            max_in_flight = max(max_in_flight, in_flight)
            record = {"command": command, "arrival": arrival, "end": None, "inFlight": in_flight,
                      "status": 0, "fault": fault, "generation": generation, "key": key,
                      "body": body.decode("utf-8", "replace")}
            records.append(record)
            owner = command if command in behaviours else "*"
            behaviour = dict(behaviours.get(owner) or {})
            if behaviour.get("mode") == "sequence":
                steps = behaviour.get("steps") or [{}]
                count = sequence_counts.get(owner, 0)
                sequence_counts[owner] = count + 1
                behaviour = dict(steps[min(count, len(steps) - 1)])
        self.api_record = record
        status = 0
        try:
            if fault is not None:
                status = 400
                self.send_body(400, fault.encode(), "text/plain")
            else:
                status = self.run_behaviour(command, behaviour, body)
        finally:
            self.end_exchange()
            with api_lock:
                record["status"] = status

    def run_behaviour(self, command, behaviour, body=b""):
        mode = behaviour.get("mode", "answer")
        if mode == "lookup":
            bounded_sleep(behaviour.get("delay", 0))
            self.send_body(200, lookup_answer(body, behaviour), "application/xml")
            return 200
        if mode == "catalogue":
            self.send_body(200, lookup_answer(body, behaviour, load_catalogue(behaviour.get("catalogue"))),
                           "application/xml")
            return 200
        name = behaviour.get("document") or DEFAULT_ANSWERS.get(command, "ping.xml")
        document = answer_document(name)
        if document is None and mode in ("answer", "stall", "close", "truncate"):
            self.send_body(404, b"no such recorded answer", "text/plain")
            return 404
        bounded_sleep(behaviour.get("delay", 0))
        if mode == "status":
            code = int(behaviour.get("status", 500))
            self.send_body(code, b"<html><body>error %d</body></html>" % code, "text/html")
            return code
        if mode == "redirect":
            target = "http://127.0.0.1:%d/api.php" % plain_port
            self.send_body(302, document or b"", "application/xml", [("Location", target)])
            return 302
        if mode == "empty":
            self.send_body(200, b"", "application/xml")
            return 200
        if mode == "binary":
            noise = random.Random(7).randbytes(int(behaviour.get("size", 4096)))
            self.send_body(200, noise, "application/xml")
            return 200
        if mode == "big":
            self.send_body(200, big_document(int(behaviour.get("size", 0))), "application/xml")
            return 200
        if mode == "nested":
            self.send_body(200, nested_document(int(behaviour.get("depth", 0))), "application/xml")
            return 200
        if mode == "truncate":
            self.send_body(200, document[: len(document) // 2], "application/xml")
            return 200
        self.send_response(200)
        self.send_header("Content-Type", "application/xml; charset=UTF-8")
        self.send_header("Content-Length", str(len(document)))
        self.end_headers()
        if mode == "stall":
            self.wfile.write(document[: int(behaviour.get("after", 0))])
            self.wfile.flush()
            bounded_sleep(behaviour.get("stall", MAX_WAIT_MS))
            self.close_connection = True
            return 200
        if mode == "close":
            self.wfile.write(document[: len(document) // 2])
            self.wfile.flush()
            self.close_connection = True
            return 200
        interval = behaviour.get("interval")
        if interval is None:
            self.end_exchange()
            self.wfile.write(document)
            return 200
        chunk = max(1, int(behaviour.get("chunk", 1)))
        for start in range(0, len(document), chunk):
            if start:
                bounded_sleep(interval)
            if start + chunk >= len(document):
                self.end_exchange()
            self.wfile.write(document[start:start + chunk])
            self.wfile.flush()
        return 200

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
    global plain_port
    plain = serve()
    plain_port = plain.server_address[1]
    secure = serve(signed)
    rogue = serve(untrusted)
    print(json.dumps({"http": plain.server_address[1], "https": secure.server_address[1],
                      "untrusted": rogue.server_address[1], "authority": authority}), flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
