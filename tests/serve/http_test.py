#!/usr/bin/env python3
"""tarvik serve over HTTP: a running `tarvik serve --port 0` in the distribution folder, talked to
over loopback sockets only. Each check is a row of CHECKS; the last line says how many passed.

Usage: http_test.py TARVIK [--sanitized]   (the tarvik of a distribution folder, which holds DATA
beside it; --sanitized for a build with the address sanitizer, whose quarantine holds freed memory
back, up to 256 MiB, so that the server's memory can not be seen to stay flat: those checks are then
skipped and said to be)
"""
import http.client
import os
import re
import signal
import socket
import subprocess
import sys
import threading
import time

TARVIK = os.path.abspath(sys.argv[1])
DIST = os.path.dirname(TARVIK)
SANITIZED = "--sanitized" in sys.argv[2:]


def start():
    server = subprocess.Popen([TARVIK, "serve", "--port", "0"], cwd=DIST, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        line = server.stdout.readline()
        if not line:
            break
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if found:
            return server, int(found.group(1))
    server.kill()
    sys.exit("tarvik serve printed no address: " + server.stderr.read())


SERVER, PORT = start()
HOST = "127.0.0.1:%d" % PORT


def raw(data, timeout=10):
    """Sends `data` on a new connection and returns all that comes back until it is closed."""
    with socket.create_connection(("127.0.0.1", PORT), timeout=timeout) as s:
        s.sendall(data)
        chunks = []
        try:
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                chunks.append(chunk)
        except (ConnectionResetError, socket.timeout):
            pass
        return b"".join(chunks)


def status_of(answer):
    found = re.match(rb"HTTP/1\.1 (\d{3}) ", answer)
    return int(found.group(1)) if found else None


def get(path, method="GET", headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=30)
    connection.request(method, path, headers=headers or {})
    response = connection.getresponse()
    body = response.read()
    connection.close()
    return response, body


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def many(paths, clients):
    """Each of `clients` threads asks for its share of `paths` over one kept-alive connection;
    returns the statuses that were not 200 (an exception as its text)."""
    failures = []
    lock = threading.Lock()

    def client(share):
        connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=60)
        for path in share:
            try:
                connection.request("GET", path)
                response = connection.getresponse()
                response.read()
                ok = response.status == 200
                if response.getheader("Connection", "").lower() == "close":
                    connection.close()
                    connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=60)
            except Exception as error:  # noqa: BLE001: any failure is one to count
                ok, response = False, error
                connection.close()
                connection = http.client.HTTPConnection("127.0.0.1", PORT, timeout=60)
            if not ok:
                with lock:
                    failures.append(getattr(response, "status", str(response)))
        connection.close()

    threads = [threading.Thread(target=client, args=(paths[i::clients],)) for i in range(clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return failures


def check_foreign_host():
    answer = raw(b"GET / HTTP/1.1\r\nHost: attacker.example:%d\r\nConnection: close\r\n\r\n" % PORT)
    assert status_of(answer) == 421, answer[:200]


def check_post():
    answer = raw(b"POST / HTTP/1.1\r\nHost: %s\r\nContent-Length: 3\r\n\r\na=1" % HOST.encode())
    assert status_of(answer) == 405, answer[:200]
    assert b"\r\nAllow: GET, HEAD\r\n" in answer, answer[:400]


def check_dot_dot():
    for path in (b"/../etc/passwd", b"/assets/../../etc/passwd", b"/%2e%2e/%2e%2e/etc/passwd", b"/nuclide/..%2f..%2fx"):
        answer = raw(b"GET " + path + b" HTTP/1.1\r\nHost: " + HOST.encode() + b"\r\nConnection: close\r\n\r\n")
        assert status_of(answer) == 404, (path, answer[:200])
        assert b"root:" not in answer


def check_oversized_header():
    big = b"GET / HTTP/1.1\r\nHost: " + HOST.encode() + b"\r\nX-Big: " + b"a" * (64 * 1024) + b"\r\n\r\n"
    answer = raw(big)
    assert status_of(answer) == 431, answer[:200]
    many_headers = b"GET / HTTP/1.1\r\nHost: " + HOST.encode() + b"\r\n" + b"X-A: b\r\n" * 5000 + b"\r\n"
    assert status_of(raw(many_headers)) == 431


def check_body_on_get():
    answer = raw(b"GET / HTTP/1.1\r\nHost: %s\r\nContent-Length: 5\r\n\r\nhello" % HOST.encode())
    assert status_of(answer) == 400, answer[:200]


def check_slow_client():
    """A client that sends its request a byte at a time, slower than a whole head may take, is
    cut off: the server closes the connection within its limit (10 s) plus a margin."""
    request = b"GET / HTTP/1.1\r\nHost: " + HOST.encode() + b"\r\n"
    with socket.create_connection(("127.0.0.1", PORT), timeout=30) as s:
        start = time.monotonic()
        closed = False
        for byte in request * 4:
            try:
                s.sendall(bytes([byte]))
            except (BrokenPipeError, ConnectionResetError):
                closed = True
                break
            s.settimeout(0.5)
            try:
                if s.recv(1) == b"":
                    closed = True
                    break
            except socket.timeout:
                pass
            except ConnectionResetError:
                closed = True
                break
            if time.monotonic() - start > 20:
                break
        elapsed = time.monotonic() - start
    assert closed, "still connected after %.1f s" % elapsed
    assert 9 <= elapsed <= 15, "cut off after %.1f s" % elapsed
    response, _ = get("/")
    assert response.status == 200


def check_head_and_headers():
    response, body = get("/nuclide/Cs-137", method="HEAD")
    assert response.status == 200 and body == b""
    assert int(response.getheader("Content-Length")) > 1000
    response, body = get("/nuclide/Cs-137")
    assert response.getheader("Content-Security-Policy") == "default-src 'self'"
    assert response.getheader("X-Content-Type-Options") == "nosniff"
    assert response.getheader("Access-Control-Allow-Origin") is None
    assert b"Half-Life: 30.08 y" in body


def check_ipv6():
    if not socket.has_ipv6:
        return
    try:
        with socket.create_connection(("::1", PORT), timeout=5) as s:
            s.sendall(b"GET / HTTP/1.1\r\nHost: [::1]:%d\r\nConnection: close\r\n\r\n" % PORT)
            assert s.recv(12) == b"HTTP/1.1 200"
    except OSError as error:
        if "Cannot assign" in str(error) or "not available" in str(error):
            return
        raise


def check_concurrent_clients():
    paths = ["/nuclide/Cs-137", "/", "/element/Cs", "/nuclide/Co-60?pathway=3", "/assets/style.css"] * 200
    failures = many(paths, 50)
    assert not failures, "%d of 1000 not answered 200: %s" % (len(failures), failures[:5])


def check_memory_flat():
    paths = ["/nuclide/Cs-137", "/assets/style.css", "/", "/nuclide/U-238?pathway=5", "/element/U",
             "/nuclide/Cs-137/chain.csv", "/nuclide/Co-60", "/suggest?q=u23"] * 250
    assert not many(paths, 8)  # the first 2,000: whatever is allocated once is allocated now
    before = rss_kib(SERVER.pid)
    for _ in range(10):
        assert not many(paths, 8)
    after = rss_kib(SERVER.pid)
    print("  memory: %d KiB after 2,000 requests, %d KiB after 20,000 more" % (before, after))
    assert after - before < 8 * 1024, "grew by %d KiB" % (after - before)


def check_memory_bounded_by_kept_answers():
    """Pages never asked before, more of them than the 24 MiB of whole answers kept can hold (a
    nuclide's page is some 15 KB): once the kept answers are full, the least recently used go,
    and the server's memory stays where it is."""
    pages = ["/nuclide/Cs-137?pathway=1&n=%d" % i for i in range(6000)]
    assert not many(pages[:3000], 8)
    before = rss_kib(SERVER.pid)
    assert not many(pages[3000:], 8)
    after = rss_kib(SERVER.pid)
    print("  memory: %d KiB after 3,000 pages, %d KiB after 3,000 others" % (before, after))
    assert after - before < 8 * 1024, "grew by %d KiB" % (after - before)


def check_ends_on_int():
    SERVER.send_signal(signal.SIGINT)
    assert SERVER.wait(timeout=15) == 0


CHECKS = [
    ("a foreign Host is refused (421)", check_foreign_host),
    ("POST is refused (405)", check_post),
    ("/../ paths are not found (404)", check_dot_dot),
    ("an oversized header is refused (431)", check_oversized_header),
    ("a body on GET is refused (400)", check_body_on_get),
    ("HEAD, and the safety headers", check_head_and_headers),
    ("::1 serves too", check_ipv6),
    ("a slow client is cut off by the timeout", check_slow_client),
    ("1,000 requests from 50 concurrent clients are all answered", check_concurrent_clients),
    ("memory stays flat over 20,000 requests", check_memory_flat),
    ("memory stays flat over 6,000 pages never asked before", check_memory_bounded_by_kept_answers),
    ("INT ends it cleanly, with status 0", check_ends_on_int),
]

MEMORY_CHECKS = {check_memory_flat, check_memory_bounded_by_kept_answers}

passed = failed = skipped = 0
try:
    for name, check in CHECKS:
        if SANITIZED and check in MEMORY_CHECKS:
            skipped += 1
            print("skip %s: the address sanitizer holds freed memory back" % name)
            continue
        started = time.monotonic()
        try:
            check()
            passed += 1
            print("ok   %s (%.1f s)" % (name, time.monotonic() - started))
        except Exception as error:  # noqa: BLE001: report and go on
            failed += 1
            print("FAIL %s: %r" % (name, error))
finally:
    if SERVER.poll() is None:
        SERVER.kill()
        SERVER.wait()
print("serve.http: %d passed, %d failed" % (passed, failed) + (", %d skipped" % skipped if skipped else ""))
sys.exit(1 if failed else 0)
