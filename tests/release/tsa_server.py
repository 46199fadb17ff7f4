# A time-stamp server for the signing test: RFC 3161 over HTTP on 127.0.0.1, a free port that it
# writes to the file $2, answering each request with OpenSSL's ts and the configuration $1.
# It serves until the test ends it.
import http.server
import subprocess
import sys
import tempfile


class Stamp(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with tempfile.NamedTemporaryFile() as q, tempfile.NamedTemporaryFile() as r:
            q.write(query)
            q.flush()
            done = subprocess.run(["openssl", "ts", "-reply", "-config", sys.argv[1],
                                   "-queryfile", q.name, "-out", r.name],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            reply = r.read() if done.returncode == 0 else b""
        self.send_response(200 if reply else 500)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Stamp)
with open(sys.argv[2], "w") as port:
    port.write(str(server.server_address[1]))
server.serve_forever()
