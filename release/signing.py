"""Signs the release's exe with Authenticode when the build's environment names a certificate:
reads GROMEL_SIGNING_PFX, the password (GROMEL_SIGNING_PASSWORD_FILE or GROMEL_SIGNING_PASSWORD)
and GROMEL_TIMESTAMP_URL, checks the certificate, signs with osslsigncode and checks what it
wrote."""

import hashlib
import os
import subprocess
import tempfile
from dataclasses import dataclass
from datetime import datetime, timezone
from pathlib import Path

from cryptography import x509
from cryptography.hazmat.primitives.serialization import Encoding, pkcs12
from cryptography.x509.oid import ExtendedKeyUsageOID

import authenticode

PFX = "GROMEL_SIGNING_PFX"
PASSWORD = "GROMEL_SIGNING_PASSWORD"
PASSWORD_FILE = "GROMEL_SIGNING_PASSWORD_FILE"
TIMESTAMP_URL = "GROMEL_TIMESTAMP_URL"
# Neither version of osslsigncode that Debian 12 has gives up on a server that takes the request
# and never answers; a timestamp server answers within seconds.
TIMESTAMP_SECONDS = 60
# Both versions read a password file's first 4095 bytes as a C string, leave out a leading UTF-8
# byte-order mark and every CR and LF at its end.
OSSLSIGNCODE_PASSWORD_BYTES = 4095
BYTE_ORDER_MARK = b"\xef\xbb\xbf"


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


@dataclass
class Password:
    secret: bytes
    source: str  # where it came from, for messages


def take_password_variables():
    """GROMEL_SIGNING_PASSWORD and GROMEL_SIGNING_PASSWORD_FILE, taken out of this process's
    environment so that no child of it gets them."""
    return (os.environb.pop(PASSWORD.encode(), None), os.environb.pop(PASSWORD_FILE.encode(), None))


def read_password(value, path):
    """The password: the contents of the file that path names, read once (it may be a pipe), or
    the value. None where neither is set."""
    if value and path:
        raise SigningError(f"both {PASSWORD} and {PASSWORD_FILE} are set: set one of them")
    if path:
        path = Path(os.fsdecode(path))
        source = f"the file {path} ({PASSWORD_FILE})"
        if not path.is_absolute():
            raise SigningError(f"{PASSWORD_FILE} must be a full path, as the build runs in its "
                               f"own folder: {path}")
        try:
            secret = path.read_bytes()
        except FileNotFoundError:
            raise SigningError(f"{source} does not exist") from None
        except OSError as error:
            raise SigningError(f"{source} cannot be read: {error.strerror}") from None
        if not secret:
            raise SigningError(f"{source} is empty")
    elif value:
        secret, source = value, PASSWORD
    else:
        return None
    check_osslsigncode_reads(secret, source)
    return Password(secret, source)


def check_osslsigncode_reads(secret, source):
    """That osslsigncode reads the password as these bytes, as the certificate check does."""
    if secret.endswith((b"\r", b"\n")):
        raise SigningError(f"the password in {source} ends in a line break (CR or LF), which "
                           "osslsigncode would leave out of it: give it without one, as "
                           "printf '%s' writes it")
    if secret.startswith(BYTE_ORDER_MARK):
        raise SigningError(f"the password in {source} begins with a byte-order mark, which "
                           "osslsigncode would leave out of it: save it without one")
    if b"\0" in secret:
        raise SigningError(f"the password in {source} holds a NUL byte, where osslsigncode would "
                           "stop reading it")
    if len(secret) > OSSLSIGNCODE_PASSWORD_BYTES:
        raise SigningError(f"the password in {source} is longer than the "
                           f"{OSSLSIGNCODE_PASSWORD_BYTES} bytes that osslsigncode reads")


@dataclass
class Certificate:
    """The PKCS#12 file's certificate and its issuers as far as the file holds them."""
    chain: list

    @property
    def leaf(self):
        return self.chain[0]

    @property
    def root(self):
        """The chain's self-signed top, where the file holds it."""
        return self.chain[-1] if self_signed(self.chain[-1]) else None


@dataclass
class Signing:
    """What the release is signed with, checked."""
    pfx: Path
    pfx_sha256: str
    timestamp_url: "str | None"
    password: "Password | None"
    certificate: Certificate

    def settings(self):
        """What the release is made with, in nothing secret: a change in it packs the zip again."""
        return {"pfx": str(self.pfx), "pfx_sha256": self.pfx_sha256,
                "timestamp_url": self.timestamp_url}


def signing_from_environment():
    """The Signing that the environment asks for, or None for unsigned."""
    variables = take_password_variables()
    pfx = os.environ.get(PFX)
    if not pfx:
        return None
    path = Path(pfx)
    if not path.is_absolute():
        raise SigningError(f"{PFX} must be a full path, as the build runs in its own folder: {pfx}")
    url = os.environ.get(TIMESTAMP_URL) or None
    if url and not url.startswith(("http://", "https://")):
        raise SigningError(f"{TIMESTAMP_URL} must be an http:// or https:// address: {url}")
    data = read_pfx(path)
    secret = read_password(*variables)
    certificate = check_certificate(path, data, secret)
    return Signing(path, hashlib.sha256(data).hexdigest(), url, secret, certificate)


def read_pfx(path):
    try:
        return path.read_bytes()
    except FileNotFoundError:
        raise SigningError(f"the certificate file {path} ({PFX}) does not exist") from None
    except OSError as error:
        raise SigningError(f"the certificate file {path} ({PFX}) cannot be read: "
                           f"{error.strerror}") from None


def self_signed(certificate):
    return certificate.issuer == certificate.subject


def check_certificate(path, data, password):
    """The Certificate in the PKCS#12 data, checked: the password opens it, it holds a key and a
    certificate that signs code today, and the certificate of its issuer."""
    try:
        key, leaf, others = pkcs12.load_key_and_certificates(
            data, password.secret if password else None)
    except ValueError as error:
        # cryptography tells a file that is no PKCS#12 from one that the password does not open.
        if "deserialize" in str(error):
            raise SigningError(f"{path} ({PFX}) is not a PKCS#12 file (.pfx or .p12)") from None
        if password is None:
            raise SigningError(f"{path} needs a password: set {PASSWORD_FILE} or "
                               f"{PASSWORD}") from None
        raise SigningError(f"the password in {password.source} is wrong: it does not open "
                           f"{path}") from None
    if key is None or leaf is None:
        raise SigningError(f"{path} holds no private key with its certificate")
    subject = authenticode.subject(leaf)
    check_usage(leaf, subject)
    now = datetime.now(timezone.utc)
    not_before = leaf.not_valid_before.replace(tzinfo=timezone.utc)
    not_after = leaf.not_valid_after.replace(tzinfo=timezone.utc)
    if now > not_after:
        raise SigningError(f"the certificate {subject} expired on {not_after:%Y-%m-%d %H:%M} UTC")
    if now < not_before:
        raise SigningError(f"the certificate {subject} is not valid before "
                           f"{not_before:%Y-%m-%d %H:%M} UTC")
    chain = [leaf]
    while not self_signed(chain[-1]):
        issuer = next((c for c in others if c.subject == chain[-1].issuer and c not in chain), None)
        if issuer is None:
            break
        chain.append(issuer)
    # Windows builds the chain from the certificates that the signature carries, which are the
    # file's; without the issuer's, it cannot.
    if len(chain) == 1 and not self_signed(leaf):
        raise SigningError(f"{path} holds the certificate {subject} without that of its issuer, "
                           f"{leaf.issuer.rfc4514_string()}: export the file with the "
                           "certificate's chain")
    return Certificate(chain)


def check_usage(certificate, subject):
    try:
        usages = certificate.extensions.get_extension_for_class(x509.ExtendedKeyUsage).value
    except x509.ExtensionNotFound:
        usages = []
    if ExtendedKeyUsageOID.CODE_SIGNING not in usages:
        raise SigningError(f"the certificate {subject} is not for code signing: it lacks the "
                           "Code Signing extended key usage")
    try:
        key_usage = certificate.extensions.get_extension_for_class(x509.KeyUsage).value
    except x509.ExtensionNotFound:
        return  # no Key Usage: the key may be used for anything
    if not key_usage.digital_signature:
        raise SigningError(f"the certificate {subject} is not for code signing: its Key Usage "
                           "lacks digitalSignature")


def run_osslsigncode(command, secret=None, timeout=None):
    """osslsigncode's exit code and output. The password goes through a pipe that osslsigncode
    reads as a file, so that it is on no command line and in no file; the environment that it
    inherits holds no password (take_password_variables)."""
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


def sign(signing, exe, out, osslsigncode, description):
    """out: exe with an Authenticode signature, SHA-256, an RFC 3161 timestamp where the signing
    names a server, checked. Nothing is at out unless all of that succeeded."""
    with tempfile.TemporaryDirectory(prefix=".signing-", dir=out.parent) as work:
        signed = Path(work) / "signed.exe"
        code, output = run_osslsigncode(
            [osslsigncode, "sign", "-pkcs12", str(signing.pfx), "-h", "sha256",
             "-n", description, "-in", str(exe), "-out", str(signed)],
            secret=signing.password.secret if signing.password else None)
        if code != 0:
            raise SigningError(f"osslsigncode could not sign {exe}", output)
        if signing.timestamp_url:
            stamped = Path(work) / "stamped.exe"
            add_timestamp(osslsigncode, signed, stamped, signing.timestamp_url)
            signed = stamped
        check_signed(signed, signing.certificate, osslsigncode, Path(work))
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


def check_signed(exe, certificate, osslsigncode, work):
    """That the signed exe holds one SHA-256 signature by the certificate, and that it verifies
    with the chain it carries: against the file's own root where it holds one, else against this
    machine's certificate authorities."""
    data = exe.read_bytes()
    try:
        table = authenticode.certificate_table(data)
    except authenticode.SignatureError as error:
        raise SigningError(f"the signed exe's signature cannot be read: {error}") from None
    not_one_signature = "the signed exe does not hold one signature as signing writes it"
    if table is None:
        raise SigningError(not_one_signature)
    signers = table.signature.signers
    if table.faults or len(signers) != 1 or signers[0].nested:
        raise SigningError(not_one_signature + "".join(f"; {fault}" for fault in table.faults))
    if signers[0].certificate != certificate.leaf or not signers[0].sha256:
        raise SigningError("the signed exe is not signed by "
                           f"{authenticode.subject(certificate.leaf)} with a SHA-256 digest")
    command = [osslsigncode, "verify", "-in", str(exe)]
    if certificate.root is not None:
        root = work / "root.pem"
        root.write_bytes(certificate.root.public_bytes(Encoding.PEM))
        command += ["-CAfile", str(root)]
    code, output = run_osslsigncode(command)
    if code != 0:
        where = "the file's own root" if certificate.root else \
            "this machine's certificate authorities, as the file holds no root"
        raise SigningError(f"the signed exe does not verify against {where}", output)
