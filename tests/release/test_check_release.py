"""The release check, on releases that the release step makes from this build with certificates
of a throwaway CA: the genuine ones are SAME with their signer named, and every zip made from them
in a way a player could be handed is DIFFERENT, with its own reason."""

import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import warnings
import zipfile
from pathlib import Path

import pefile

from certificate_tables import certificate_table, signature_span
from release_build import ReleaseBuild
from throwaway_pki import ThrowawayPki
from timestamp_servers import TimestampServer

SOURCE = Path(os.environ["GROMEL_SOURCE_DIR"])
BUILD = Path(os.environ["GROMEL_BUILD_DIR"])
BUILT_EXE = Path(os.environ["GROMEL_EXE"])
OSSLSIGNCODE = shutil.which("osslsigncode")
PASSWORD = "throwaway"
SIGNER = "gromel test signer"
OTHER = "gromel other publisher"
# What the check says for each way a zip is not the release, as its reader is to read it.
REASONS = {
    "extra file": "the zip holds a file the build does not make: version.dll",
    "readme": "README.txt is not the build's",
    "second exe": "the zip holds gromel.exe 2 times",
    "outside": "the zip holds ../../startup.bat, a name that leads outside the folder",
    "data after the signature": "the signature has data after it",
    "other publisher": f"signed by CN={OTHER}, which is not one of the project's certificates",
    "nested": f"the signature holds a nested signature by CN={OTHER}",
    "broken signature": "the signature is broken",
    "other exe": "gromel.exe, with any signature taken away, is not the build's",
    "checksums": "SHA256SUMS does not match gromel.exe",
    "no signer trusted": "no signer is trusted",
}


def entries(zip_path):
    """(ZipInfo, bytes) of each entry, in the zip's order."""
    with zipfile.ZipFile(zip_path) as archive:
        return [(info, archive.read(info)) for info in archive.infolist()]


def pack(path, files, sums=True):
    """A zip of (name, bytes) in the release's own form: the date, system and compression of its
    entries, and SHA256SUMS made for the files unless sums is False (the files hold their own)."""
    if sums:
        files = [(n, d) for n, d in files if n != "SHA256SUMS"]
        files.append(("SHA256SUMS", "".join(f"{hashlib.sha256(d).hexdigest()}  {n}\r\n"
                                             for n, d in files).encode("ascii")))
    with warnings.catch_warnings(), zipfile.ZipFile(path, "w") as archive:
        warnings.simplefilter("ignore")  # a name twice is the point of one case
        for name, data in files:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type, info.create_system = zipfile.ZIP_DEFLATED, 0
            archive.writestr(info, data, compresslevel=9)
    return path


def with_checksum(exe):
    """The exe with its PE checksum made right again, as a careful forger leaves it."""
    exe = bytearray(exe)
    pe = pefile.PE(data=bytes(exe), fast_load=True)
    struct.pack_into("<I", exe, pe.OPTIONAL_HEADER.get_field_absolute_offset("CheckSum"),
                     pe.generate_checksum())
    return bytes(exe)


def with_data_after_signature(exe, data):
    """The data inside the certificate table after the signature, the lengths grown to hold it."""
    entry, offset, size = certificate_table(exe)
    grown = bytearray(exe + data)
    struct.pack_into("<I", grown, entry + 4, size + len(data))
    struct.pack_into("<I", grown, offset, size + len(data))  # the WIN_CERTIFICATE's dwLength
    return with_checksum(bytes(grown))


def with_signature_byte_flipped(exe):
    """The last byte of the signature's DER, in an unstamped signature the signer's own."""
    _, end = signature_span(exe)
    flipped = bytearray(exe)
    flipped[end - 1] ^= 0x01
    return with_checksum(bytes(flipped))


class CheckReleaseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="gromel-check-release-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        pki = ThrowawayPki(cls.work / "pki")
        cls.ca = pki.ca
        signer, other = pki.issue(SIGNER), pki.issue(OTHER)
        cls.fingerprint = pki.fingerprint(signer)
        cls.pfx, cls.other_pfx = pki.pfx(signer, PASSWORD), pki.pfx(other, PASSWORD)
        cls.unsigned = cls.release("unsigned.zip")
        cls.signed = cls.release("signed.zip", signing_pfx=cls.pfx)
        with TimestampServer(pki, cls.work / "tsa") as server:
            cls.stamped = cls.release("stamped.zip", signing_pfx=cls.pfx,
                                      timestamp_url=server.url)

    @classmethod
    def release(cls, name, **variables):
        """A zip that the release step makes from this build, as the release target runs it."""
        if variables:
            password = cls.work / "password"
            password.write_text(PASSWORD)
            variables["signing_password_file"] = password
        out = cls.work / name
        env = ReleaseBuild.environment(**variables)
        done = subprocess.run([sys.executable, str(SOURCE / "release/make-release.py"),
                               str(BUILD / "release.json"), str(out), str(out) + ".state"],
                              capture_output=True, text=True, env=env)
        assert done.returncode == 0, done.stdout + done.stderr
        return out

    def sign(self, exe, pfx, *options):
        """exe signed by osslsigncode with that PKCS#12 file."""
        source, out = self.work / "to-sign.exe", self.work / "signed-again.exe"
        source.write_bytes(exe)
        out.unlink(missing_ok=True)
        subprocess.run([OSSLSIGNCODE, "sign", *options, "-pkcs12", str(pfx), "-pass", PASSWORD,
                        "-h", "sha256", "-in", str(source), "-out", str(out)],
                       check=True, capture_output=True)
        return out.read_bytes()

    def tampered(self, name, change_files=None, exe=None):
        """The signed release with its files changed, or its exe replaced, sums made again."""
        files = [(info.filename, data) for info, data in entries(self.signed)]
        if exe is not None:
            files = [(n, exe if n == "gromel.exe" else d) for n, d in files]
        return pack(self.work / f"{name}.zip", change_files(files) if change_files else files)

    def check(self, zip_path, *options):
        done = subprocess.run([sys.executable, str(SOURCE / "tools/check-release.py"), "--build",
                               str(BUILD), *options, str(zip_path)],
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def test_the_genuine_releases_are_the_same_and_each_tampered_one_refused_for_its_reason(self):
        genuine_exe = entries(self.signed)[0][1]
        fake_readme = b"GET THE GAME AT http://example.com/gromel-full.exe\r\n"
        trust = ["--signer", self.fingerprint, "--ca-file", str(self.ca)]
        listing = self.work / "project-certificates.txt"
        listing.write_text(f"# the project's, for this test\n{self.fingerprint}  CN={SIGNER}\n")
        nobody = self.work / "no-certificates.txt"
        nobody.write_text("# none yet\n")
        signer = [f"Signer: CN={SIGNER}\n", "Chain: the signature verifies with its chain"]
        image_changed = bytearray(genuine_exe)
        image_changed[len(image_changed) // 2] ^= 0x01  # inside the image, ahead of the signature
        cases = [
            ("signed", self.signed, trust, signer + ["named with --signer", "no timestamp"]),
            ("signed and timestamped", self.stamped,
             ["--signer", self.fingerprint.replace(":", "").lower(), "--ca-file", str(self.ca)],
             signer + ["it is timestamped"]),
            ("unsigned", self.unsigned, trust, ["Signer: none; gromel.exe is not signed"]),
            ("signed, packed again as it was", self.tampered("as-it-was"), trust, signer),
            ("signed, by a certificate the project lists", self.signed,
             ["--project-certificates", str(listing), "--ca-file", str(self.ca)],
             signer + ["one of the project's certificates"]),
            ("signed, checked against this machine's authorities", self.signed,
             ["--signer", self.fingerprint],
             [f"Signer: CN={SIGNER}\n", "Chain: the signature does not verify with its chain"]),
            ("signed, with no certificate listed or named", self.signed,
             ["--project-certificates", str(nobody), "--ca-file", str(self.ca)],
             {"no signer trusted"}),
            ("an extra version.dll beside the exe, in SHA256SUMS",
             self.tampered("extra-file", lambda f: [f[0], ("version.dll", b"MZ planted"), *f[1:]]),
             trust, {"extra file"}),
            ("README.txt with a line added, sums made again",
             self.tampered("readme", lambda f: [(n, fake_readme + d if n == "README.txt" else d)
                                                for n, d in f]),
             trust, {"readme"}),
            ("a second gromel.exe ahead of the real one",
             pack(self.work / "second-exe.zip",
                  [("gromel.exe", self.sign(BUILT_EXE.read_bytes(), self.other_pfx)),
                   *[(i.filename, d) for i, d in entries(self.signed)]], sums=False),
             trust, {"second exe"}),
            ("an entry named ../../startup.bat",
             self.tampered("outside", lambda f: [*f, ("../../startup.bat", b"format c:\r\n")]),
             trust, {"outside"}),
            ("256 bytes of other data after the signature, lengths and checksum fixed",
             self.tampered("data-after", exe=with_data_after_signature(genuine_exe,
                                                                       bytes(range(256)))),
             trust, {"data after the signature"}),
            ("the build's exe signed by another publisher",
             self.tampered("other-publisher", exe=self.sign(BUILT_EXE.read_bytes(),
                                                            self.other_pfx)),
             trust, {"other publisher"}),
            ("the genuine signature with a nested one by another publisher",
             self.tampered("nested", exe=self.sign(genuine_exe, self.other_pfx, "-nest")),
             trust, {"nested"}),
            ("one byte of the signature flipped",
             self.tampered("flipped", exe=with_signature_byte_flipped(genuine_exe)),
             trust, {"broken signature"}),
            ("one byte of the image flipped",
             self.tampered("other-exe", exe=with_checksum(bytes(image_changed))),
             trust, {"other exe", "broken signature"}),
            ("checksums that do not hold",
             pack(self.work / "checksums.zip",
                  [(i.filename, bytes(image_changed) if i.filename == "gromel.exe" else d)
                   for i, d in entries(self.signed)], sums=False),
             trust, {"other exe", "broken signature", "checksums"}),
        ]
        for name, zip_path, options, expected in cases:
            with self.subTest(zip=name):
                code, output = self.check(zip_path, *options)
                found = {reason for reason, words in REASONS.items() if words in output}
                if isinstance(expected, set):
                    self.assertEqual(code, 1, output)
                    self.assertIn("DIFFERENT:", output)
                    self.assertEqual(found, expected, output)
                else:
                    self.assertEqual(code, 0, output)
                    self.assertIn("SAME:", output)
                    self.assertEqual(found, set(), output)
                    for words in expected:
                        self.assertIn(words, output)

    def test_a_fingerprint_that_is_not_one_is_refused_before_anything_is_checked(self):
        code, output = self.check(self.signed, "--signer", self.fingerprint[:-3])
        self.assertEqual(code, 2, output)
        self.assertIn("--signer takes a certificate's SHA-256 fingerprint", output)
        self.assertNotIn("SAME", output)


if __name__ == "__main__":
    unittest.main()
