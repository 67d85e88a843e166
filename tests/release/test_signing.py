"""The signed release, made by the release target of a build folder of its own with certificates
of a throwaway CA: what the signature holds, the chain it carries, that taking it away gives the
build's exe, every bad input failing in plain words with no zip left, and the password kept out
of sight."""

import hashlib
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile
from datetime import timedelta
from pathlib import Path

import signing
from certificate_tables import signature_span
from release_build import ReleaseBuild
from throwaway_pki import DAY, ThrowawayPki
from timestamp_servers import TimestampServer, refusing_url, silent_url

SOURCE = Path(os.environ["GROMEL_SOURCE_DIR"])
BUILT_EXE = Path(os.environ["GROMEL_EXE"])
MAIN_ZIP = Path(os.environ["GROMEL_RELEASE_ZIP"])
OSSLSIGNCODE = shutil.which("osslsigncode")
PASSWORD = "correct horse 'battery' $staple"
WRONG_PASSWORD = "wrong mule \"battery\" %staple"
DESCRIPTION = "gromel"
RFC3161_COUNTERSIGNATURE = "1.3.6.1.4.1.311.3.3.1"
# Records every command line that the build gives osslsigncode, and the variables of its own
# environment that hold a password or name the password's file, then runs it. The passwords are
# written in hex, so that they are in no file of the test in the clear.
RECORDING_OSSLSIGNCODE = """#!/usr/bin/python3
import json, os, sys
secrets = [bytes.fromhex(s) for s in {secrets!r}]
leaks = sorted(k for k, v in os.environb.items()
               if k.startswith(b"GROMEL_SIGNING_PASSWORD") or any(s in v for s in secrets))
with open({log!r}, "a") as log:
    log.write(json.dumps({{"argv": sys.argv, "leaks": [k.decode() for k in leaks]}}) + "\\n")
os.execv({real!r}, [{real!r}, *sys.argv[1:]])
"""


def signature(exe):
    """The PKCS#7 signature in the exe's certificate table, and openssl's print of it."""
    data = exe.read_bytes()
    start, end = signature_span(data)
    der = data[start:end]
    printed = subprocess.run(["openssl", "pkcs7", "-inform", "DER", "-print"], input=der,
                             check=True, capture_output=True).stdout.decode()
    return der, printed


def signer_of(printed):
    """The serial number of the certificate that made the signature, and its digest."""
    found = re.search(r"signer_info:.*?serial: (0x[0-9A-Fa-f]+|\d+)"
                      r".*?digest_alg:\s+algorithm: (\w+)", printed, re.S)
    return int(found.group(1), 0), found.group(2)


def program_name(name):
    """The DER of SpcSpOpusInfo with that program name, in either of the forms Authenticode has."""
    ascii_form = b"\x81" + bytes([len(name)]) + name.encode("ascii")
    bmp_form = b"\x80" + bytes([2 * len(name)]) + name.encode("utf-16-be")
    return [b"\x30" + bytes([len(f) + 2]) + b"\xa0" + bytes([len(f)]) + f
            for f in (ascii_form, bmp_form)]


def remove_signature(exe):
    with tempfile.TemporaryDirectory() as work:
        out = Path(work) / "unsigned.exe"
        subprocess.run([OSSLSIGNCODE, "remove-signature", "-in", str(exe), "-out", str(out)],
                       check=True, capture_output=True)
        return out.read_bytes()


def verify(exe, ca, at=None):
    """osslsigncode's verdict on the signature, trusting only the throwaway CA, now or at a time."""
    when = ["-time", str(int(time.time() + at.total_seconds()))] if at else []
    done = subprocess.run([OSSLSIGNCODE, "verify", "-CAfile", str(ca), "-TSA-CAfile", str(ca),
                           *when, "-in", str(exe)], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class SigningTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="gromel-signing-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        cls.pki = ThrowawayPki(cls.work / "pki")
        cls.signer = cls.pki.issue("gromel test signer")
        cls.pfx = cls.pki.pfx(cls.signer, PASSWORD)
        cls.calls = cls.work / "osslsigncode-calls.jsonl"
        shim = cls.work / "osslsigncode"
        shim.write_text(RECORDING_OSSLSIGNCODE.format(
            log=str(cls.calls), real=OSSLSIGNCODE,
            secrets=[s.encode().hex() for s in (PASSWORD, WRONG_PASSWORD)]))
        shim.chmod(0o755)
        cls.build = ReleaseBuild(SOURCE, cls.work / "build", MAIN_ZIP.name, osslsigncode=shim)
        cls.outputs = []
        code, _ = cls.release()
        assert code == 0, "the unsigned release builds"
        cls.unsigned_zip = cls.build.zip.read_bytes()

    @classmethod
    def release(cls, **variables):
        code, output = cls.build.release(**variables)
        cls.outputs.append(output)
        return code, output

    def release_with_password_pipe(self, secret, **variables):
        """The release with GROMEL_SIGNING_PASSWORD_FILE naming a pipe that holds the password
        once, as the README's recipe gives it."""
        read_end, write_end = os.pipe()
        os.write(write_end, secret.encode())
        os.close(write_end)
        try:
            return self.release(signing_password_file=f"/dev/fd/{read_end}",
                                pass_fds=(read_end,), **variables)
        finally:
            os.close(read_end)

    def release_signed(self, pfx=None, **more):
        code, output = self.release(signing_pfx=pfx or self.pfx, signing_password=PASSWORD, **more)
        self.assertEqual(code, 0, output)
        return self.packed()

    def packed(self):
        """The zip's files, and its exe written out to be read by osslsigncode."""
        with zipfile.ZipFile(self.build.zip) as archive:
            files = {name: archive.read(name) for name in archive.namelist()}
        exe = self.work / "from-zip" / "gromel.exe"
        exe.parent.mkdir(exist_ok=True)
        exe.write_bytes(files["gromel.exe"])
        return files, exe

    def assert_no_release(self, output):
        self.assertFalse(self.build.zip.exists(), f"a zip is left:\n{output}")
        self.assertEqual(list(self.build.folder.glob("*.part")), [], "no half-written zip")
        left = [p for p in self.build.folder.rglob("*.exe")
                if not {"launcher", "CMakeFiles"} & set(p.parts)]
        left += self.build.folder.glob(".release-*")
        self.assertEqual(left, [], "no exe, whole or half signed, is left")

    def test_the_signed_exe_verifies_with_sha256_and_our_signer_and_is_the_build_unsigned(self):
        files, exe = self.release_signed()
        self.assertEqual(list(files), ["gromel.exe", "README.txt", "SHA256SUMS"])

        code, said = verify(exe, self.pki.ca)
        self.assertEqual(code, 0, said)
        der, printed = signature(exe)
        self.assertEqual(signer_of(printed), (self.pki.serial(self.signer), "sha256"),
                         "our signer, with a SHA-256 digest")
        # The file's own digest, in the signed content ahead of the certificates.
        content = printed[printed.index("contents:"):printed.index("cert:")]
        self.assertEqual(re.findall(r"OBJECT\s+:(sha\w+|md5)", content), ["sha256"], content)
        self.assertTrue(any(form in der for form in program_name(DESCRIPTION)),
                        "the program's name is the signature's description")
        self.assertNotIn(RFC3161_COUNTERSIGNATURE, printed, "no timestamp without a server")

        self.assertEqual(remove_signature(exe), BUILT_EXE.read_bytes(), "the build's exe")
        sums = files["SHA256SUMS"].decode("ascii")
        self.assertIn(f"{hashlib.sha256(files['gromel.exe']).hexdigest()}  gromel.exe\r\n", sums)
        with zipfile.ZipFile(MAIN_ZIP) as archive:
            self.assertEqual(files["README.txt"], archive.read("README.txt"))

    def test_the_signature_carries_the_files_chain_that_windows_builds_on(self):
        intermediate = self.pki.intermediate("gromel throwaway intermediate")
        leaf = self.pki.issue("gromel chained signer", issuer=intermediate)
        pfx = self.pki.pfx(leaf, PASSWORD, chain=[intermediate[0], self.pki.ca])
        _, exe = self.release_signed(pfx)
        # Only the root is given: the intermediate comes from the signature, or nowhere.
        code, said = verify(exe, self.pki.ca)
        self.assertEqual(code, 0, said)
        self.assertIn("subject: CN=gromel throwaway intermediate", signature(exe)[1])

    def test_a_timestamp_keeps_the_signature_valid_after_the_certificate_expires(self):
        short_lived = self.pki.pfx(self.pki.issue("gromel short-lived signer", valid_until=2 * DAY),
                                   PASSWORD)
        after_expiry = timedelta(days=10)
        with TimestampServer(self.pki, self.work / "tsa") as server:
            _, stamped = self.release_signed(short_lived, timestamp_url=server.url)
            self.assertEqual(server.requests, 1)
            code, said = verify(stamped, self.pki.ca, at=after_expiry)
            self.assertEqual(code, 0, said)
            self.assertIn(RFC3161_COUNTERSIGNATURE, signature(stamped)[1])
            self.assertEqual(remove_signature(stamped), BUILT_EXE.read_bytes())

        _, unstamped = self.release_signed(short_lived)
        self.assertEqual(verify(unstamped, self.pki.ca)[0], 0, "valid today")
        self.assertNotEqual(verify(unstamped, self.pki.ca, at=after_expiry)[0], 0,
                            "no longer valid once the certificate has expired")

    def test_each_bad_input_fails_with_its_own_message_and_leaves_no_release(self):
        def pfx_of(name, **validity):
            return self.pki.pfx(self.pki.issue(name, **validity), PASSWORD)

        def password_file(name, content):
            path = self.work / name
            path.write_bytes(content)
            return path

        folder = self.work / "a-folder.pfx"
        folder.mkdir()
        intermediate = self.pki.intermediate("gromel unshipped intermediate")
        chained = self.pki.issue("gromel signer under an intermediate", issuer=intermediate)
        with refusing_url() as refusing:
            cases = {
                "missing": ({"signing_pfx": self.work / "missing.pfx"},
                            "(GROMEL_SIGNING_PFX) does not exist"),
                # The build may run as root, who reads any file: a folder is unreadable to all.
                "unreadable": ({"signing_pfx": folder}, "cannot be read"),
                "not PKCS#12": ({"signing_pfx": self.pki.ca}, "is not a PKCS#12 file"),
                "relative path": ({"signing_pfx": "gromel.pfx"}, "must be a full path"),
                "wrong password": ({"signing_password": WRONG_PASSWORD},
                                   "GROMEL_SIGNING_PASSWORD is wrong"),
                "no password": ({"signing_password": None}, "needs a password"),
                "not for code signing": ({"signing_pfx": self.pki.pfx(
                    self.pki.issue("gromel web server", "server"), PASSWORD)},
                    "lacks the Code Signing extended key usage"),
                "Key Usage without digitalSignature": ({"signing_pfx": self.pki.pfx(
                    self.pki.issue("gromel encipherer", "code_signing_without_digital_signature"),
                    PASSWORD)}, "its Key Usage lacks digitalSignature"),
                "the certificate without its issuer's": (
                    {"signing_pfx": self.pki.pfx(self.signer, PASSWORD, chain=[],
                                                 name="leaf-alone")},
                    "without that of its issuer, CN=gromel throwaway CA"),
                "a chain whose root this machine does not trust": (
                    {"signing_pfx": self.pki.pfx(chained, PASSWORD, chain=[intermediate[0]])},
                    "does not verify against this machine's certificate authorities"),
                "a password that ends in a line feed": (
                    {"signing_password": PASSWORD + "\n"},
                    "in GROMEL_SIGNING_PASSWORD ends in a line break"),
                "a password file that ends in a carriage return": (
                    {"signing_password": None, "signing_password_file": password_file(
                        "cr.txt", b"not the password\r")},
                    "(GROMEL_SIGNING_PASSWORD_FILE) ends in a line break"),
                "a password file that begins with a byte-order mark": (
                    {"signing_password": None, "signing_password_file": password_file(
                        "bom.txt", b"\xef\xbb\xbfnot the password")},
                    "begins with a byte-order mark"),
                "no password file": ({"signing_password": None,
                                      "signing_password_file": self.work / "missing.txt"},
                                     "(GROMEL_SIGNING_PASSWORD_FILE) does not exist"),
                "both a password and its file": (
                    {"signing_password_file": password_file("other.txt", b"not the password")},
                    "are set: set one of them"),
                "expired": ({"signing_pfx": pfx_of("gromel expired", valid_from=-60 * DAY,
                                                   valid_until=-30 * DAY)}, "expired on"),
                "not yet valid": ({"signing_pfx": pfx_of("gromel future", valid_from=30 * DAY,
                                                         valid_until=60 * DAY)},
                                  "is not valid before"),
                "timestamp server not answering": ({"timestamp_url": refusing},
                                                   "gave no timestamp"),
                "timestamp address not a web address": ({"timestamp_url": "-pass"},
                                                        "must be an http:// or https:// address"),
            }
            messages = [message for _, message in cases.values()]
            for name, (variables, message) in cases.items():
                with self.subTest(case=name):
                    self.release_signed()  # a zip of good variables, which the bad ones remove
                    given = {"signing_pfx": self.pfx, "signing_password": PASSWORD, **variables}
                    code, output = self.release(**{k: v for k, v in given.items() if v is not None})
                    self.assertNotEqual(code, 0, output)
                    self.assertIn("Cannot sign the release", output)
                    self.assertEqual([m for m in messages if m in output], [message], output)
                    self.assert_no_release(output)

    def test_a_timestamp_server_that_never_answers_is_given_up_on(self):
        # Through the release step's own function: the build waits a minute before it gives up.
        _, signed = self.release_signed()
        out = self.work / "stamped.exe"
        with silent_url() as silent, self.assertRaisesRegex(signing.SigningError,
                                                            "did not answer within 1 s"):
            signing.add_timestamp(OSSLSIGNCODE, signed, out, silent, seconds=1)
        self.assertFalse(out.exists(), "no half-stamped exe")

    def test_the_release_is_packed_again_when_the_variables_change_and_only_then(self):
        def packing(**variables):
            before = self.build.zip.stat().st_mtime_ns if self.build.zip.exists() else None
            code, output = self.release(**variables)
            self.assertEqual(code, 0, output)
            return before != self.build.zip.stat().st_mtime_ns

        def signer_serial():
            return signer_of(signature(self.packed()[1])[1])[0]

        def timestamped():
            return RFC3161_COUNTERSIGNATURE in signature(self.packed()[1])[1]

        other = self.pki.issue("gromel other signer")
        renewed = self.work / "renewed.pfx"  # one file, whose certificate is replaced
        shutil.copyfile(self.pfx, renewed)

        def renew():
            shutil.copyfile(self.pki.pfx(other, PASSWORD), renewed)

        signed = {"signing_pfx": renewed, "signing_password": PASSWORD}
        self.release()
        with TimestampServer(self.pki, self.work / "tsa-repack") as server:
            steps = [
                ("signed", None, signed,
                 lambda: self.assertEqual(signer_serial(), self.pki.serial(self.signer))),
                ("another certificate in the same file", renew, signed,
                 lambda: self.assertEqual(signer_serial(), self.pki.serial(other))),
                ("a timestamp", None, {**signed, "timestamp_url": server.url},
                 lambda: self.assertTrue(timestamped())),
                ("no timestamp", None, signed, lambda: self.assertFalse(timestamped())),
                ("unsigned again", None, {},
                 lambda: self.assertEqual(self.build.zip.read_bytes(), self.unsigned_zip)),
            ]
            for name, before, variables, check in steps:
                with self.subTest(step=name):
                    if before:
                        before()
                    self.assertTrue(packing(**variables), "packed for the new variables")
                    check()
                    self.assertFalse(packing(**variables), "the same variables pack nothing")
        self.assertEqual(self.unsigned_zip, MAIN_ZIP.read_bytes(), "unsigned, as every build")

    def test_the_password_is_on_no_command_line_in_no_output_in_no_file_and_in_no_child(self):
        with TimestampServer(self.pki, self.work / "tsa-secret") as server:
            self.release_signed(timestamp_url=server.url)
        # Read once, from a pipe that holds it once: the README's recipe.
        code, output = self.release_with_password_pipe(PASSWORD, signing_pfx=self.pfx)
        self.assertEqual(code, 0, output)
        self.assertIn("Signed gromel.exe", output, "signed again: the variables changed")
        self.release(signing_pfx=self.pfx, signing_password=WRONG_PASSWORD)
        calls = [json.loads(line) for line in self.calls.read_text().splitlines()]
        self.assertIn("sign", [call["argv"][1] for call in calls], "osslsigncode signed")
        for call in calls:
            self.assertEqual(call["leaks"], [], f"in osslsigncode's environment: {call}")
        for secret in (PASSWORD, WRONG_PASSWORD):
            for call in calls:
                self.assertFalse(any(secret in arg for arg in call["argv"]), call)
            for output in self.outputs:
                self.assertNotIn(secret, output)
            for path in self.work.rglob("*"):
                if path.is_file():
                    self.assertNotIn(secret.encode(), path.read_bytes(), path)

    def test_an_expired_certificate_left_set_stops_the_release_and_not_the_build(self):
        expired = self.pki.pfx(self.pki.issue("gromel lapsed", valid_from=-60 * DAY,
                                              valid_until=-30 * DAY), PASSWORD)
        variables = {"signing_pfx": expired, "signing_password": PASSWORD}
        code, output = self.release(**variables)
        self.assertNotEqual(code, 0, output)
        self.assertIn("expired on", output)
        # What the program's own build would run, which is all but the release step.
        env = self.build.environment(**variables)
        done = subprocess.run(["cmake", "--build", str(self.build.folder), "--", "-n"], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn("Linking CXX executable", done.stdout, "the dry run lists the build")
        self.assertNotIn(self.build.zip.name, done.stdout, "nor is the release made")


if __name__ == "__main__":
    unittest.main()
