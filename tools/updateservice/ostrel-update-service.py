#!/usr/bin/env python3
"""A small update service for the tests and the demo.

It answers the program's update query (a form POST to "<base>/api/updates"
with "app_key" and "version") from a JSON table and serves the files the
answers point to, over HTTP or, with --tls-dir, over HTTPS with a
certificate made by a certificate authority of its own (openssl, made once
in that folder; the program is pointed at "ca.pem" there).

Table (--table): {"<app_key>": {"name": ..., "version": ..., "version_name":
..., "device_id": ..., "file": "<name in --files>"}, ...}. An entry's
answer gets "path" (the file's address on this service) and "sha256" (the
file's digest) unless the entry sets them itself ("sha256": null leaves it
out). "pad": N adds N bytes of padding to the answer. A key not in the table
gets an empty object. A file whose name starts with "cut_" is announced at
twice its length and the connection is closed after its bytes: a download
that breaks off.

Every request is appended to --log as one JSON line (method, path, headers,
body as hexadecimal). The chosen port is written to --port-file.
"""
import argparse
import hashlib
import http.server
import json
import os
import socketserver
import ssl
import subprocess
import sys
import threading
import urllib.parse


def make_authority(folder):
    """A certificate authority and a server certificate for localhost."""
    os.makedirs(folder, exist_ok=True)
    ca_key, ca_pem = os.path.join(folder, "ca.key"), os.path.join(folder, "ca.pem")
    key, csr, pem = (os.path.join(folder, n) for n in ("server.key", "server.csr", "server.pem"))
    ext = os.path.join(folder, "server.ext")
    if os.path.exists(pem) and os.path.exists(ca_pem):
        return pem, key
    quiet = dict(check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key,
                    "-out", ca_pem, "-days", "30", "-subj", "/CN=Ostrel test authority"], **quiet)
    subprocess.run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr,
                    "-subj", "/CN=localhost"], **quiet)
    with open(ext, "w") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n")
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key,
                    "-CAcreateserial", "-out", pem, "-days", "30", "-extfile", ext], **quiet)
    return pem, key


class Service:
    def __init__(self, table_path, files, log_path, scheme):
        self.table_path, self.files, self.log_path, self.scheme = table_path, files, log_path, scheme
        self.lock = threading.Lock()

    def table(self):
        try:
            with open(self.table_path, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def log(self, record):
        if not self.log_path:
            return
        with self.lock, open(self.log_path, "a", encoding="utf-8") as f:
            f.write(json.dumps(record) + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    service = None

    def log_message(self, *args):
        pass

    def record(self, body=b""):
        self.service.log({"method": self.command, "path": self.path,
                          "headers": {k: v for k, v in self.headers.items()}, "body": body.hex()})

    def send_bytes(self, status, data, content_type="application/json", declared=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data) if declared is None else declared))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)
            self.wfile.flush()

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        self.record(body)
        if self.path.rstrip("/") != "/api/updates":
            self.send_bytes(404, b"{}")
            return
        form = urllib.parse.parse_qs(body.rstrip(b"\0").decode("utf-8", "replace"))
        key = form.get("app_key", [""])[0]
        entry = dict(self.service.table().get(key, {}))
        answer = {k: v for k, v in entry.items() if k not in ("file", "pad")}
        name = entry.get("file")
        if name:
            host = self.headers.get("Host", "localhost")
            answer.setdefault("path", "%s://%s/files/%s" % (self.service.scheme, host, name))
            if "sha256" not in entry:
                try:
                    with open(os.path.join(self.service.files, name), "rb") as f:
                        answer["sha256"] = hashlib.sha256(f.read()).hexdigest()
                except OSError:
                    pass
        if answer.get("sha256", "") is None:
            del answer["sha256"]
        if entry.get("pad"):
            answer["padding"] = "x" * int(entry["pad"])
        self.send_bytes(200, json.dumps(answer).encode("utf-8"))

    def file_bytes(self):
        name = urllib.parse.unquote(self.path[len("/files/"):]) if self.path.startswith("/files/") else ""
        if not name or "/" in name or name.startswith("."):
            return None, name
        try:
            with open(os.path.join(self.service.files, name), "rb") as f:
                return f.read(), name
        except OSError:
            return None, name

    def do_HEAD(self):
        self.record()
        data, name = self.file_bytes()
        if data is None:
            self.send_bytes(404, b"")
            return
        self.send_bytes(200, data, "application/octet-stream",
                        declared=len(data) * 2 if name.startswith("cut_") else None)

    def do_GET(self):
        self.record()
        data, name = self.file_bytes()
        if data is None:
            self.send_bytes(404, b"")
            return
        if name.startswith("cut_"):
            self.send_bytes(200, data, "application/octet-stream", declared=len(data) * 2)
            self.close_connection = True
            return
        self.send_bytes(200, data, "application/octet-stream")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", required=True)
    parser.add_argument("--files", default=".")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls-dir")
    parser.add_argument("--log")
    parser.add_argument("--port-file")
    args = parser.parse_args()

    Handler.service = Service(args.table, args.files, args.log, "https" if args.tls_dir else "http")
    server = Server(("127.0.0.1", args.port), Handler)
    if args.tls_dir:
        pem, key = make_authority(args.tls_dir)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(pem, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write("%d\n" % port)
        os.replace(args.port_file + ".tmp", args.port_file)
    print(port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
