#!/usr/bin/python3
"""The mail clients' test servers on 127.0.0.1: a private dovecot and three SMTP servers.

Usage: test-mail-servers.py PORT_FILE CERTIFICATES
CERTIFICATES is the folder of the test HTTP server's certificates (server.pem/.key for localhost,
signed by its test authority; wrong.pem/.key for "wrong.test", signed by it too; self.pem/.key,
self-signed). Run by the system's python3, which has aiosmtpd (python3-aiosmtpd).

Dovecot runs from a configuration of its own in a temporary folder (`dovecot -F -c`): IMAP with
STARTTLS and IMAPS on free ports, users in a passwd file ("test" and "other", password "secret"),
Maildir mailboxes under the folder, one for each login: "test@anything" logs in with test's
password and has mailboxes of its own, so that test programs running at once never meet, "/" as the hierarchy separator, no special-use names. Tests
fill mailboxes with `doveadm -c CONFIG` (the path is in the port file). Run as root, dovecot
keeps the mail as "nobody"; otherwise as the calling user.

Two TLS listeners greet like an IMAP server after their handshake, one under the "wrong.test"
certificate, one under the self-signed one: a client must refuse both before it logs in.

The SMTP servers (aiosmtpd) accept "test"/"secret" with AUTH PLAIN or LOGIN ("test@anything" as
"test", as dovecot does):
  STARTTLS   STARTTLS offered; AUTH only after it
  PLAIN      neither STARTTLS nor AUTH offered
  IMPLICIT   TLS from the first byte
Each refuses RCPT to any address that starts with "refuse" (550) and stores every message it
accepts as NNNN.eml in STORE/<port>/, with NNNN.envelope beside it ("MAIL FROM", one "RCPT TO"
line each). The port file gets, one a line: the IMAP port, the IMAPS port, the dovecot
configuration, the wrong-host port, the unknown-authority port, the STARTTLS, PLAIN and IMPLICIT
SMTP ports, STORE, the port of a plain IMAP server that injects a line behind its answer to
STARTTLS, and the control port of the relays.

A relay stands between a client and dovecot: implicit TLS towards the client (the "localhost"
certificate), IMAPS towards dovecot, and a rule on what dovecot says. A test asks the control port
for a relay of its own with one line and reads back the relay's port:
  CUT N              the first connection that passes N envelopes (untagged FETCH replies with
                     ENVELOPE) is cut behind the N-th; later connections pass untouched
  REPLACE RE<TAB>L   every server line that RE matches whole becomes line L (where a backslash
                     and a digit stand for RE's group of that number)
Serves until killed (SIGTERM), then stops dovecot and removes the folder.
"""
import asyncio
import os
import grp
import re
import select
import pwd
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

USERS = {"test": "secret", "other": "secret"}


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def write_dovecot(folder, certificates, imap_port, imaps_port):
    if os.getuid() == 0:
        owner = pwd.getpwnam("nobody")
    else:
        owner = pwd.getpwuid(os.getuid())
    mail = os.path.join(folder, "mail")
    os.makedirs(mail)
    if os.getuid() == 0:
        os.chown(mail, owner.pw_uid, owner.pw_gid)
    users = os.path.join(folder, "users")
    with open(users, "w") as out:
        for name, password in USERS.items():
            out.write("%s:{PLAIN}%s::::::\n" % (name, password))
    config = os.path.join(folder, "dovecot.conf")
    with open(config, "w") as out:
        out.write(f"""base_dir = {folder}/run
state_dir = {folder}/state
log_path = {folder}/dovecot.log
protocols = imap
listen = 127.0.0.1
ssl = required
ssl_cert = <{certificates}/server.pem
ssl_key = <{certificates}/server.key
ssl_min_protocol = TLSv1.2
disable_plaintext_auth = yes
auth_mechanisms = plain login
default_internal_user = {owner.pw_name}
default_internal_group = {grp.getgrgid(owner.pw_gid).gr_name}
default_login_user = {owner.pw_name}
first_valid_uid = {owner.pw_uid}
mail_location = maildir:{mail}/%u
mail_log_prefix = "%s(%u): "
auth_verbose = yes
verbose_proctitle = no
namespace inbox {{
  inbox = yes
  separator = /
}}
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%n {users}
}}
userdb {{
  driver = static
  args = uid={owner.pw_uid} gid={owner.pw_gid} home={mail}/%u
}}
service imap-login {{
  inet_listener imap {{
    address = 127.0.0.1
    port = {imap_port}
  }}
  inet_listener imaps {{
    address = 127.0.0.1
    port = {imaps_port}
    ssl = yes
  }}
}}
service anvil {{
  chroot =
}}
service imap-login {{
  chroot =
}}
service pop3-login {{
  chroot =
}}
""")
    return config


def wait_for_port(port, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return
        except OSError:
            time.sleep(0.02)
    raise RuntimeError("nothing listens on port %d" % port)


def read_line(connection):
    """The bytes up to and with the first line end, None when the peer hangs up before."""
    request = b""
    while b"\n" not in request:
        chunk = connection.recv(4096)
        if not chunk:
            return None
        request += chunk
    return request


def serve(answer):
    """Listens on a free port of 127.0.0.1 and answers each connection on a thread; the port."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)

    def accept():
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=answer, args=(connection,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


def greeting_server(certificate, key):
    """A TLS listener that greets like an IMAP server; the client should hang up at once."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)

    def answer(connection):
        try:
            connection.settimeout(10)
            with context.wrap_socket(connection, server_side=True) as secure:
                secure.sendall(b"* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] ready\r\n")
                while secure.recv(4096):
                    pass
        except (OSError, ssl.SSLError):
            pass
        finally:
            connection.close()

    return serve(answer)


def injecting_server():
    """A plain IMAP greeting with STARTTLS; its answer to STARTTLS comes with a line injected
    behind it in clear, in one write, which a client must refuse rather than take as sent under
    TLS."""

    def answer(connection):
        try:
            connection.settimeout(10)
            connection.sendall(b"* OK [CAPABILITY IMAP4rev1 STARTTLS] ready\r\n")
            request = read_line(connection)
            if request is None:
                return
            tag = request.split(b" ", 1)[0]
            connection.sendall(tag + b" OK Begin TLS negotiation now\r\n* BYE injected\r\n")
            while connection.recv(4096):
                pass
        except OSError:
            pass
        finally:
            connection.close()

    return serve(answer)


class RelayRule:
    """What a relay does to the lines dovecot sends: cut once after N envelopes, or replace."""

    ENVELOPE = re.compile(rb"^\* \d+ FETCH \(.*ENVELOPE")

    def __init__(self, request):
        self.lock = threading.Lock()
        self.cut_after = None
        self.pattern = None
        word, _, rest = request.partition(" ")
        if word == "CUT":
            self.cut_after = int(rest)
        elif word == "REPLACE":
            pattern, _, line = rest.partition("\t")
            self.pattern = re.compile(pattern.encode())
            self.replacement = line.encode()
        else:
            raise ValueError("unknown relay rule: " + request)

    def connection(self):
        """A connection's filter: takes a server line, gives (line, cut here)."""
        envelopes = 0

        def filter_line(line):
            nonlocal envelopes
            matched = self.pattern.fullmatch(line) if self.pattern is not None else None
            if matched:
                return matched.expand(self.replacement), False
            if self.cut_after is None or not self.ENVELOPE.match(line):
                return line, False
            envelopes += 1
            if envelopes < self.cut_after:
                return line, False
            with self.lock:
                if self.cut_after is None:
                    return line, False
                self.cut_after = None  # once: the next connections pass untouched
            return line, True

        return filter_line


def relay(rule, imaps_port, certificates):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(certificates, "server.pem"),
                            os.path.join(certificates, "server.key"))
    # Dovecot on loopback under the test authority's certificate; the relay trusts it as is.
    upstream_context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    upstream_context.check_hostname = False
    upstream_context.verify_mode = ssl.CERT_NONE

    def pump(client, upstream, filter_line):
        pending = b""
        while True:
            ready = [s for s in (client, upstream) if s.pending()]
            if not ready:
                ready, _, _ = select.select([client, upstream], [], [], 60)
                if not ready:
                    return
            for source in ready:
                data = source.recv(65536)
                if not data:
                    return
                if source is client:
                    upstream.sendall(data)
                    continue
                lines = (pending + data).split(b"\r\n")
                pending = lines.pop()
                out = []
                for line in lines:
                    line, cut = filter_line(line)
                    out.append(line + b"\r\n")
                    if cut:
                        client.sendall(b"".join(out))
                        return
                client.sendall(b"".join(out))

    def answer(connection):
        try:
            connection.settimeout(30)
            with context.wrap_socket(connection, server_side=True) as client, \
                    upstream_context.wrap_socket(
                        socket.create_connection(("127.0.0.1", imaps_port), timeout=30)) \
                    as upstream:
                pump(client, upstream, rule.connection())
        except (OSError, ssl.SSLError):
            pass
        finally:
            connection.close()

    return serve(answer)


def relay_control(imaps_port, certificates):
    """Makes a relay for each request line and answers with its port (0 for a bad request)."""

    def answer(connection):
        try:
            connection.settimeout(10)
            request = read_line(connection)
            if request is None:
                return
            try:
                rule = RelayRule(request.split(b"\n", 1)[0].decode().rstrip("\r"))
                port = relay(rule, imaps_port, certificates)
            except (ValueError, re.error):
                port = 0
            connection.sendall(b"%d\r\n" % port)
        except OSError:
            pass
        finally:
            connection.close()

    return serve(answer)


class Store:
    """Keeps each accepted message and its envelope as files."""

    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.count = 0
        os.makedirs(folder)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refuse"):
            return "550 5.1.1 mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            name = os.path.join(self.folder, "%04d" % self.count)
        with open(name + ".envelope.tmp", "w") as out:
            out.write("MAIL FROM %s\n" % envelope.mail_from)
            for recipient in envelope.rcpt_tos:
                out.write("RCPT TO %s\n" % recipient)
        with open(name + ".eml", "wb") as out:
            out.write(envelope.original_content)
        # The envelope appears last and whole: a reader that sees it finds the message too.
        os.replace(name + ".envelope.tmp", name + ".envelope")
        return "250 Message accepted"


def authenticate(server, session, envelope, mechanism, auth_data):
    login = getattr(auth_data, "login", b"")
    password = getattr(auth_data, "password", b"")
    if isinstance(login, bytes):
        login, password = login.decode(), password.decode()
    # As dovecot does: "test@anything" is test, so that a test's account logs in to both servers.
    name = login.split("@", 1)[0]
    # Not "handled": the server itself answers a refusal with 535.
    return AuthResult(success=name in USERS and USERS[name] == password, handled=False)


def smtp_servers(certificates, store):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(certificates, "server.pem"),
                            os.path.join(certificates, "server.key"))
    servers = []
    for kind in ("STARTTLS", "PLAIN", "IMPLICIT"):
        port = free_port()
        options = dict(hostname="127.0.0.1", port=port, server_hostname="localhost",
                       authenticator=authenticate, auth_mechanisms=None)
        if kind == "STARTTLS":
            options.update(tls_context=context, require_starttls=True, auth_require_tls=True)
        elif kind == "PLAIN":
            options.update(auth_exclude_mechanism=["PLAIN", "LOGIN"])
        else:
            options.update(ssl_context=context, auth_require_tls=False)
        options.pop("auth_mechanisms")
        controller = Controller(Store(os.path.join(store, str(port))), **options)
        controller.start()
        servers.append((port, controller))
    return servers


def main():
    warnings.filterwarnings("ignore", message="Session.login_data")  # aiosmtpd, at each login
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    port_file, certificates = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="kestrel-test-mail-")
    os.chmod(folder, 0o755)
    dovecot = None
    servers = []
    try:
        imap_port, imaps_port = free_port(), free_port()
        config = write_dovecot(folder, certificates, imap_port, imaps_port)
        dovecot = subprocess.Popen(["dovecot", "-F", "-c", config],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        wrong_port = greeting_server(os.path.join(certificates, "wrong.pem"),
                                     os.path.join(certificates, "wrong.key"))
        unknown_port = greeting_server(os.path.join(certificates, "self.pem"),
                                       os.path.join(certificates, "self.key"))
        injecting_port = injecting_server()
        relay_port = relay_control(imaps_port, certificates)
        store = os.path.join(folder, "smtp")
        servers = smtp_servers(certificates, store)
        wait_for_port(imaps_port)
        lines = [imap_port, imaps_port, config, wrong_port, unknown_port,
                 *(port for port, _ in servers), store, injecting_port, relay_port]
        with open(port_file + ".tmp", "w") as out:
            out.write("".join("%s\n" % line for line in lines))
        os.replace(port_file + ".tmp", port_file)
        while dovecot.poll() is None:
            time.sleep(0.5)
        print("test-mail-servers: dovecot stopped; see %s/dovecot.log" % folder, file=sys.stderr)
    finally:
        for _, controller in servers:
            controller.stop()
        if dovecot and dovecot.poll() is None:
            dovecot.terminate()
            dovecot.wait(10)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
