"""Timestamp servers on the loopback address, at ports free at run time: one that answers RFC 3161
requests with openssl, and addresses where none answers."""

import socket
import subprocess
import tempfile
import threading
from contextlib import contextmanager
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path


def loopback_url(sock):
    return f"http://127.0.0.1:{sock.getsockname()[1]}/"


class TimestampServer:
    """Answers each request with a timestamp that `openssl ts -reply` signs with a certificate of
    the throwaway CA; `requests` counts those it answered."""

    def __init__(self, pki, folder):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        certificate = pki.issue("gromel throwaway TSA", "timestamping")
        (self.folder / "serial").write_text("01\n")
        self.config = self.folder / "tsa.cnf"
        self.config.write_text(f"""
[tsa]
default_tsa = throwaway

[throwaway]
serial = {self.folder}/serial
signer_cert = {certificate}
certs = {pki.ca}
signer_key = {pki.key}
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
""")
        self.requests = 0
        self._lock = threading.Lock()
        self._http = ThreadingHTTPServer(("127.0.0.1", 0), self._handler())
        self.url = loopback_url(self._http.socket)
        self._thread = threading.Thread(target=self._http.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *_):
        self._http.shutdown()
        self._http.server_close()
        self._thread.join()

    def reply(self, query):
        with tempfile.TemporaryDirectory(dir=self.folder) as work:
            query_file, reply_file = Path(work) / "query.tsq", Path(work) / "reply.tsr"
            query_file.write_bytes(query)
            subprocess.run(["openssl", "ts", "-reply", "-config", str(self.config),
                            "-queryfile", str(query_file), "-out", str(reply_file)],
                           check=True, capture_output=True)
            with self._lock:
                self.requests += 1
            return reply_file.read_bytes()

    def _handler(self):
        server = self

        class Handler(BaseHTTPRequestHandler):
            def do_POST(self):
                body = server.reply(self.rfile.read(int(self.headers["Content-Length"])))
                self.send_response(200)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *_):
                pass

        return Handler


@contextmanager
def refusing_url():
    """An address where nothing listens: the socket holds the port but takes no connection."""
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        yield loopback_url(sock)


@contextmanager
def silent_url():
    """An address that takes the connection and the request and never answers."""
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        sock.listen()
        yield loopback_url(sock)
