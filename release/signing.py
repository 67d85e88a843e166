#!/usr/bin/python3
"""Signs the release's exe with Authenticode when the build's environment names a certificate.

    signing.py settings SETTINGS ZIP EXE_OUT
    signing.py sign SETTINGS ZIP EXE_OUT EXE OSSLSIGNCODE DESCRIPTION

`settings` runs at every build: it reads GROMEL_SIGNING_PFX, GROMEL_SIGNING_PASSWORD and
GROMEL_TIMESTAMP_URL, checks the certificate, and rewrites SETTINGS only when they changed, so
that the zip is packed again exactly then. `sign` writes EXE_OUT, the exe for the zip: EXE signed
as SETTINGS say, or EXE itself where they say unsigned. Either one that fails says why and
removes ZIP and EXE_OUT, so no release of other settings is left.
"""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile
from datetime import datetime, timezone
from pathlib import Path

from cryptography import x509
from cryptography.hazmat.primitives.serialization import pkcs12
from cryptography.x509.oid import ExtendedKeyUsageOID

PFX = "GROMEL_SIGNING_PFX"
PASSWORD = "GROMEL_SIGNING_PASSWORD"
TIMESTAMP_URL = "GROMEL_TIMESTAMP_URL"
# Neither version of osslsigncode that Debian 12 has gives up on a server that takes the request
# and never answers; a timestamp server answers within seconds.
TIMESTAMP_SECONDS = 60


class SigningError(Exception):
    """What went wrong, in words for the maintainer, and what osslsigncode said about it."""

    def __init__(self, message, output=""):
        super().__init__(message)
        self.output = output

    def __str__(self):
        text = f"Cannot sign the release: {self.args[0]}."
        if self.output:
            text += "\nosslsigncode said:\n"
            text += "".join(f"    {line}\n" for line in self.output.splitlines())
        return text


def password():
    """The password as the environment holds it, bytes and all; None where it is not set."""
    return os.environb.get(PASSWORD.encode()) or None


def settings_from_environment():
    """What the release is signed with, checked: {} for unsigned."""
    pfx = os.environ.get(PFX)
    if not pfx:
        return {}
    path = Path(pfx)
    if not path.is_absolute():
        raise SigningError(f"{PFX} must be a full path, as the build runs in its own folder: {pfx}")
    url = os.environ.get(TIMESTAMP_URL) or None
    if url and not url.startswith(("http://", "https://")):
        raise SigningError(f"{TIMESTAMP_URL} must be an http:// or https:// address: {url}")
    data = read_pfx(path)
    check_certificate(path, data, password())
    return {"pfx": str(path), "pfx_sha256": hashlib.sha256(data).hexdigest(), "timestamp_url": url}


def read_pfx(path):
    try:
        return path.read_bytes()
    except FileNotFoundError:
        raise SigningError(f"the certificate file {path} ({PFX}) does not exist") from None
    except OSError as error:
        raise SigningError(f"the certificate file {path} ({PFX}) cannot be read: "
                           f"{error.strerror}") from None


def check_certificate(path, data, secret):
    """That the PKCS#12 data opens with the password and holds a key and a certificate that signs
    code today; the certificate's subject."""
    try:
        key, certificate, _ = pkcs12.load_key_and_certificates(data, secret)
    except ValueError as error:
        # cryptography tells a file that is no PKCS#12 from one that the password does not open.
        if "deserialize" in str(error):
            raise SigningError(f"{path} ({PFX}) is not a PKCS#12 file (.pfx or .p12)") from None
        if secret is None:
            raise SigningError(f"{path} needs a password: set {PASSWORD}") from None
        raise SigningError(f"the password in {PASSWORD} is wrong: it does not open "
                           f"{path}") from None
    if key is None or certificate is None:
        raise SigningError(f"{path} holds no private key with its certificate")
    subject = certificate.subject.rfc4514_string()
    try:
        usages = certificate.extensions.get_extension_for_class(x509.ExtendedKeyUsage).value
    except x509.ExtensionNotFound:
        usages = []
    if ExtendedKeyUsageOID.CODE_SIGNING not in usages:
        raise SigningError(f"the certificate {subject} is not for code signing: it lacks the "
                           "Code Signing extended key usage")
    now = datetime.now(timezone.utc)
    not_before = certificate.not_valid_before.replace(tzinfo=timezone.utc)
    not_after = certificate.not_valid_after.replace(tzinfo=timezone.utc)
    if now > not_after:
        raise SigningError(f"the certificate {subject} expired on {not_after:%Y-%m-%d %H:%M} UTC")
    if now < not_before:
        raise SigningError(f"the certificate {subject} is not valid before "
                           f"{not_before:%Y-%m-%d %H:%M} UTC")
    return subject


def run_osslsigncode(command, secret=None, timeout=None):
    """osslsigncode's exit code and output. The password goes through a pipe that osslsigncode
    reads as a file, so that it is on no command line and in no file."""
    pass_fds = ()
    if secret is not None:
        read_end, write_end = os.pipe()
        command = [*command, "-readpass", f"/dev/fd/{read_end}"]
        pass_fds = (read_end,)
    try:
        child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL, pass_fds=pass_fds)
    except OSError as error:
        raise SigningError(f"osslsigncode cannot be run ({error.strerror}): tools/setup.sh "
                           "installs it") from None
    finally:
        if pass_fds:
            os.close(read_end)
    if pass_fds:
        # Written once osslsigncode runs: a pipe that nobody reads holds only so much.
        try:
            os.write(write_end, secret)
        except BrokenPipeError:
            pass
        finally:
            os.close(write_end)
    try:
        out, _ = child.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        child.kill()
        child.communicate()
        raise
    return child.returncode, out.decode(errors="replace")


def sign(settings, exe, out, osslsigncode, description):
    """out: exe with an Authenticode signature, SHA-256, and an RFC 3161 timestamp where the
    settings name a server. Nothing is at out unless all of that succeeded."""
    with tempfile.TemporaryDirectory(prefix=".signing-", dir=out.parent) as work:
        signed = Path(work) / "signed.exe"
        code, output = run_osslsigncode(
            [osslsigncode, "sign", "-pkcs12", settings["pfx"], "-h", "sha256", "-n", description,
             "-in", str(exe), "-out", str(signed)], secret=password())
        if code != 0:
            raise SigningError(f"osslsigncode could not sign {exe}", output)
        url = settings["timestamp_url"]
        if url:
            stamped = Path(work) / "stamped.exe"
            add_timestamp(osslsigncode, signed, stamped, url)
            signed = stamped
        os.replace(signed, out)


def add_timestamp(osslsigncode, signed, out, url, seconds=TIMESTAMP_SECONDS):
    try:
        code, output = run_osslsigncode(
            [osslsigncode, "add", "-ts", url, "-h", "sha256", "-in", str(signed), "-out", str(out)],
            timeout=seconds)
    except subprocess.TimeoutExpired:
        out.unlink(missing_ok=True)
        raise SigningError(f"the timestamp server {url} ({TIMESTAMP_URL}) did not answer within "
                           f"{seconds} s") from None
    if code != 0:
        out.unlink(missing_ok=True)
        raise SigningError(f"the timestamp server {url} ({TIMESTAMP_URL}) gave no timestamp; "
                           f"without {TIMESTAMP_URL} the release is signed without one", output)


def write_if_changed(path, text):
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def settings_step(args):
    write_if_changed(args.settings, json.dumps(settings_from_environment(), indent=2) + "\n")


def sign_step(args):
    remove(args.zip, args.exe_out)
    settings = json.loads(args.settings.read_text())
    if not settings:
        shutil.copyfile(args.exe, args.exe_out)
        return
    # The settings hold no password, so that it is in no file: the environment's is checked again.
    pfx = Path(settings["pfx"])
    subject = check_certificate(pfx, read_pfx(pfx), password())
    sign(settings, args.exe, args.exe_out, args.osslsigncode, args.description)
    url = settings["timestamp_url"]
    print(f"Signed {args.exe_out.name} as {subject}, "
          + (f"timestamped by {url}" if url else "without a timestamp"))


def remove(*paths):
    for path in paths:
        path.unlink(missing_ok=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    steps = parser.add_subparsers(dest="step", required=True)
    release = argparse.ArgumentParser(add_help=False)
    release.add_argument("settings", type=Path)
    release.add_argument("zip", type=Path)
    release.add_argument("exe_out", type=Path)
    steps.add_parser("settings", parents=[release]).set_defaults(run=settings_step)
    sign_parser = steps.add_parser("sign", parents=[release])
    sign_parser.add_argument("exe", type=Path)
    sign_parser.add_argument("osslsigncode")
    sign_parser.add_argument("description")
    sign_parser.set_defaults(run=sign_step)
    args = parser.parse_args()
    try:
        args.run(args)
    except SigningError as error:
        remove(args.zip, args.exe_out)
        sys.exit(str(error))


if __name__ == "__main__":
    main()
