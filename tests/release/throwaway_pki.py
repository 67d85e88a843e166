"""A certificate authority made with openssl for one test run, and the certificates it issues."""

import os
import subprocess
from datetime import datetime, timedelta, timezone
from pathlib import Path

DAY = timedelta(days=1)
# What each kind of certificate may be used for.
EXTENSIONS = """
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign

[code_signing]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning

[code_signing_without_digital_signature]
basicConstraints = CA:FALSE
keyUsage = critical, keyEncipherment
extendedKeyUsage = codeSigning

[server]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth

[timestamping]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
"""


def openssl(*args, env=None):
    done = subprocess.run(["openssl", *args], capture_output=True, text=True,
                          env={**os.environ, **(env or {})})
    if done.returncode != 0:
        raise RuntimeError(f"openssl {args[0]} failed:\n{done.stderr}")
    return done.stdout


def openssl_time(when):
    return when.strftime("%Y%m%d%H%M%SZ")


def new_key(path):
    """path: a new RSA key."""
    openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", str(path))
    return path


class ThrowawayPki:
    """The CA's certificate is ca.crt; every certificate it or an intermediate issues is for the
    same key."""

    def __init__(self, folder):
        self.folder = Path(folder)
        (self.folder / "issued").mkdir(parents=True)
        (self.folder / "index.txt").write_text("")
        (self.folder / "serial").write_text("1000\n")
        self.config = self.folder / "ca.cnf"
        self.config.write_text(f"""
[ca]
default_ca = throwaway

[throwaway]
database = {self.folder}/index.txt
new_certs_dir = {self.folder}/issued
serial = {self.folder}/serial
default_md = sha256
policy = any
unique_subject = no
{EXTENSIONS}
[any]
commonName = supplied

[req]
distinguished_name = name

[name]
""")
        self.ca = self.folder / "ca.crt"
        self.ca_key = self.folder / "ca.key"
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(self.ca_key),
                "-out", str(self.ca), "-days", "90", "-subj", "/CN=gromel throwaway CA",
                "-config", str(self.config), "-extensions", "authority")
        self.key = new_key(self.folder / "signer.key")

    def intermediate(self, name):
        """An intermediate CA under ca.crt, with a key of its own: (certificate, key)."""
        key = new_key(self.folder / f"{name}.key")
        return self.issue(name, "authority", key=key), key

    def issue(self, name, extensions="code_signing", valid_from=-DAY, valid_until=30 * DAY,
              issuer=None, key=None):
        """name.crt for the shared key (or that key), valid over that time around now, issued by
        the CA (or by issuer, an intermediate's (certificate, key))."""
        now = datetime.now(timezone.utc)
        request, certificate = self.folder / f"{name}.csr", self.folder / f"{name}.crt"
        issuer_certificate, issuer_key = issuer or (self.ca, self.ca_key)
        openssl("req", "-new", "-key", str(key or self.key), "-subj", f"/CN={name}",
                "-out", str(request))
        openssl("ca", "-batch", "-config", str(self.config), "-cert", str(issuer_certificate),
                "-keyfile", str(issuer_key), "-extensions", extensions,
                "-startdate", openssl_time(now + valid_from),
                "-enddate", openssl_time(now + valid_until),
                "-in", str(request), "-out", str(certificate))
        return certificate

    def pfx(self, certificate, password, chain=None, name=None):
        """The certificate, the key and the chain's certificates (by default the CA's) in a
        PKCS#12 file that the password opens."""
        chain = [self.ca] if chain is None else chain
        out = certificate.with_name(f"{name or certificate.stem}.pfx")
        bundle = out.with_suffix(".chain.pem")
        bundle.write_text("".join(c.read_text() for c in chain))
        openssl("pkcs12", "-export", "-inkey", str(self.key), "-in", str(certificate),
                *(["-certfile", str(bundle)] if chain else []), "-out", str(out),
                "-passout", "env:PFX_PASSWORD", env={"PFX_PASSWORD": password})
        return out

    def fingerprint(self, certificate):
        printed = openssl("x509", "-in", str(certificate), "-noout", "-fingerprint", "-sha256")
        return printed.strip().split("=", 1)[1]  # sha256 Fingerprint=AB:CD:...

    def serial(self, certificate):
        printed = openssl("x509", "-in", str(certificate), "-noout", "-serial")  # serial=HEX
        return int(printed.strip().split("=", 1)[1], 16)
