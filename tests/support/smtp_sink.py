#!/usr/bin/python3
"""A loopback SMTP server for tests, on Debian's aiosmtpd.

Prints "PORT <n>" once it listens on 127.0.0.1, then one JSON line per message:
the envelope sender, the recipients, the login that authenticated (or null) and
the file that holds the message bytes as received. Stops after --lifetime
seconds or when its standard input closes.
"""
import argparse
import asyncio
import json
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

# aiosmtpd warns about its own use of a deprecated session field.
warnings.filterwarnings("ignore", message="Session.login_data")


class Recorder:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        # The message goes to a file: a large one would fill the pipe while the
        # client, blocked on its socket, does not read it.
        self.count += 1
        path = os.path.join(self.outdir, "message-%d.eml" % self.count)
        with open(path, "wb") as f:
            f.write(envelope.original_content or b"")
        print(json.dumps({
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": getattr(session, "ks_login", None),
            "file": path,
        }), flush=True)
        return "250 OK"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=["plain", "smtps", "starttls"], default="plain")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--auth-require-tls", action="store_true")
    p.add_argument("--lifetime", type=float, default=60.0)
    p.add_argument("--outdir", required=True)
    a = p.parse_args()

    context = None
    if a.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and a.user and \
                auth_data.login.decode("utf-8", "replace") == a.user and \
                auth_data.password.decode("utf-8", "replace") == a.password:
            session.ks_login = a.user
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)

    recorder = Recorder(a.outdir)

    def factory():
        return SMTP(recorder, hostname="localhost", data_size_limit=64 * 1024 * 1024,
                    tls_context=context if a.mode == "starttls" else None,
                    require_starttls=a.mode == "starttls",
                    auth_require_tls=a.auth_require_tls, authenticator=authenticator)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        factory, host="127.0.0.1", port=0, ssl=context if a.mode == "smtps" else None))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    def stdin_closed():
        if not sys.stdin.buffer.read1(4096):
            loop.stop()

    loop.add_reader(sys.stdin.fileno(), stdin_closed)
    loop.call_later(a.lifetime, loop.stop)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
