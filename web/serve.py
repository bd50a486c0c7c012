#!/usr/bin/env python3
"""Serves the browser version's site on 127.0.0.1:PORT, as a host for the game should:

    python3 web/serve.py PORT SITE_DIR

- a file with a gzipped copy beside it (X.gz, made by scripts/build-web) is sent as that copy, with
  Content-Encoding: gzip, to a browser that accepts it;
- every answer says to check with the server before using a kept copy (Cache-Control: no-cache), so
  a new version is seen at once; the service worker keeps the site for playing offline;
- the wasm and the manifest go with the types a browser needs to use them.
"""
import http.server
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def accepts_gzip(self):
        for part in self.headers.get("Accept-Encoding", "").split(","):
            coding, _, params = part.strip().partition(";")
            if coding.strip().lower() in ("gzip", "*") and params.replace(" ", "") != "q=0":
                return True
        return False

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # which sends the browser to the folder's address
            path = os.path.join(path, "index.html")
        packed = path + ".gz"
        if not (self.accepts_gzip() and os.path.isfile(packed) and os.path.isfile(path)):
            return super().send_head()
        try:
            f = open(packed, "rb")
        except OSError:
            return super().send_head()
        stat = os.fstat(f.fileno())
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
        self.end_headers()
        return f


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: serve.py PORT SITE_DIR")
    port, site = int(sys.argv[1]), sys.argv[2]
    handler = lambda *a, **k: SiteHandler(*a, directory=site, **k)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"serve-web: open http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops it)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
