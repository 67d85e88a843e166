#!/usr/bin/python3
"""Checks a downloaded release zip against a build of the same sources. SAME means: the zip's
gromel.exe, with its signature taken away, is byte for byte the build's; the zip, packed again by
the release's own zip step from the build's files and that exe, holds exactly what the download
holds, entry for entry and nothing besides; and a signature is exactly what signing writes, one
signer, by one of the project's certificates or one named with --signer, and holds for the exe.

    tools/check-release.py [--build DIR] [--signer FINGERPRINT]... [--ca-file FILE] ZIP

It prints who signed the exe and whether the signature verifies with its chain (osslsigncode
verify, against FILE or this machine's certificate authorities), then SAME, or DIFFERENT with
each reason, and exits 1.
"""

import argparse
import hashlib
import json
import re
import runpy
import shutil
import ssl
import struct
import subprocess
import sys
import tempfile
import zlib
from dataclasses import dataclass, field
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
RELEASE = SOURCE / "release"
PROJECT_CERTIFICATES = RELEASE / "signing-certificates.txt"
sys.path.insert(0, str(RELEASE))
import authenticode  # noqa: E402 (the release's own reader, beside the signing step)

zip_step = runpy.run_path(str(RELEASE / "make-zip.py"))

LOCAL_HEADER = struct.Struct("<IHHHHHIIIHH")
CENTRAL_HEADER = struct.Struct("<IHHHHHHIIIHHHHHII")
END_OF_DIRECTORY = struct.Struct("<IHHHHIIH")
LOCAL_SIGNATURE, CENTRAL_SIGNATURE, END_SIGNATURE = 0x04034B50, 0x02014B50, 0x06054B50
STORED, DEFLATED = 0, 8
UTF8_NAME = 0x800
OPENSSL_ERROR = re.compile(r"error:[0-9A-F]+:[^:]*:[^:]*:([^:]+)")
# How an entry is stored besides its name and contents, in words for the reader.
HEADER_WORDS = {
    "made_by": "system and zip version", "needs": "zip version needed", "flags": "flags",
    "method": "compression method", "date_time": "date", "internal": "internal attributes",
    "external": "attributes", "extra": "extra field", "local_extra": "local extra field",
    "comment": "comment", "disk": "disk number",
}


class CannotCheck(Exception):
    """The check cannot be made here: what is missing, in words for the user."""


class NotAZip(Exception):
    pass


@dataclass
class Entry:
    name: str
    header: dict
    content: "bytes | None"  # None where it cannot be unpacked


@dataclass
class Archive:
    entries: list
    faults: list = field(default_factory=list)  # data the zip holds besides its entries

    def names(self):
        return [e.name for e in self.entries]


def read_zip(data):
    """Every entry of the zip as its list of files gives it, and every byte it holds besides."""
    end = data.rfind(END_SIGNATURE.to_bytes(4, "little"))
    try:
        (_, disk, directory_disk, disk_entries, count, directory_size, directory,
         comment_length) = END_OF_DIRECTORY.unpack_from(data, end if end >= 0 else len(data))
    except struct.error:
        raise NotAZip("it has no list of files") from None
    archive = Archive([])
    if comment_length:
        archive.faults.append("the zip has a comment")
    trailing = len(data) - (end + END_OF_DIRECTORY.size + comment_length)
    if trailing:
        archive.faults.append(f"the zip holds {trailing} bytes after its end")
    if disk or directory_disk or disk_entries != count:
        archive.faults.append("the zip says it spans several disks")
    if directory + directory_size != end:
        archive.faults.append(f"the zip holds {end - directory - directory_size} bytes between "
                              "its list of files and its end")
    position, expected_offset = directory, 0
    try:
        for _ in range(count):
            entry, position, expected_offset = read_entry(data, position, expected_offset,
                                                          archive.faults)
            archive.entries.append(entry)
    except struct.error:
        raise NotAZip("its list of files runs past its end") from None
    if position != directory + directory_size:
        archive.faults.append("the zip's list of files holds more than its entries")
    if expected_offset != directory:
        archive.faults.append(f"the zip holds {directory - expected_offset} bytes of other data "
                              "after its last file")
    return archive


def read_entry(data, position, expected_offset, faults):
    """The entry whose central header is at position, where the next header and the next entry's
    data start."""
    (signature, made_by, needs, flags, method, time, date, crc, compressed_size, size,
     name_length, extra_length, comment_length, disk, internal, external,
     offset) = CENTRAL_HEADER.unpack_from(data, position)
    if signature != CENTRAL_SIGNATURE:
        raise NotAZip("its list of files is damaged")
    fields = data[position + CENTRAL_HEADER.size:]
    raw_name = fields[:name_length]
    extra = fields[name_length:name_length + extra_length]
    comment = fields[name_length + extra_length:name_length + extra_length + comment_length]
    position += CENTRAL_HEADER.size + name_length + extra_length + comment_length
    name = raw_name.decode("utf-8" if flags & UTF8_NAME else "cp437", errors="replace")
    if offset != expected_offset:
        faults.append(f"the zip holds {offset - expected_offset} bytes of other data before {name}"
                      if offset > expected_offset else f"the zip's entry {name} overlaps another")
    (signature, local_needs, local_flags, local_method, local_time, local_date, local_crc,
     local_compressed_size, local_size, local_name_length,
     local_extra_length) = LOCAL_HEADER.unpack_from(data, offset)
    start = offset + LOCAL_HEADER.size
    local_name = data[start:start + local_name_length]
    local_extra = data[start + local_name_length:start + local_name_length + local_extra_length]
    if signature != LOCAL_SIGNATURE or (local_needs, local_flags, local_method, local_time,
                                        local_date, local_crc, local_compressed_size, local_size,
                                        local_name) != (needs, flags, method, time, date, crc,
                                                        compressed_size, size, raw_name):
        faults.append(f"the zip's two headers of {name} disagree: unpackers may see either")
    start += local_name_length + local_extra_length
    content = unpack(name, method, data[start:start + compressed_size], size, crc, faults)
    header = {"made_by": made_by, "needs": needs, "flags": flags, "method": method,
              "date_time": (date, time), "internal": internal, "external": external,
              "extra": extra, "local_extra": local_extra, "comment": comment, "disk": disk}
    return Entry(name, header, content), position, start + compressed_size


def unpack(name, method, compressed, size, crc, faults):
    """The entry's contents, checked against its size and CRC."""
    if method == STORED:
        content = compressed
    elif method == DEFLATED:
        inflater = zlib.decompressobj(-zlib.MAX_WBITS)
        try:
            content = inflater.decompress(compressed, size + 1)
        except zlib.error:
            faults.append(f"{name}'s compressed data is damaged")
            return None
        left = len(inflater.unused_data) + len(inflater.unconsumed_tail)
        if not inflater.eof:
            faults.append(f"{name}'s compressed data is cut short or longer than its size says")
            return None
        if left:
            faults.append(f"the zip holds {left} bytes of other data inside {name}, after its "
                          "compressed data")
    else:
        faults.append(f"{name} is compressed by a method ({method}) that the zip step never uses")
        return None
    if len(content) != size or zlib.crc32(content) != crc:
        faults.append(f"{name}'s contents do not match their size and CRC in the zip")
        return None
    return content


def unsafe(name):
    """Whether an unpacker that takes the name as a path writes outside its folder."""
    parts = name.replace("\\", "/").split("/")
    return name.startswith(("/", "\\")) or ":" in name or ".." in parts


def dos_time(date, time):
    return (f"{(date >> 9) + 1980:04}-{date >> 5 & 15:02}-{date & 31:02} "
            f"{time >> 11:02}:{time >> 5 & 63:02}:{(time & 31) * 2:02}")


def shown(key, value):
    return dos_time(*value) if key == "date_time" else repr(value)


def differences(got, want, exe_name):
    """Where the downloaded zip is not the one the zip step packs: in plain words."""
    found = list(got.faults)
    names, want_names = got.names(), want.names()
    repeated = sorted({n for n in names if names.count(n) > 1})
    for name in repeated:
        found.append(f"the zip holds {name} {names.count(name)} times: which one an unpacker "
                     "keeps is up to it")
    for name in dict.fromkeys(n for n in names if n not in want_names):
        found.append(f"the zip holds {name}, a name that leads outside the folder it is "
                     "unpacked into" if unsafe(name) else
                     f"the zip holds a file the build does not make: {name}")
    for name in want_names:
        if name not in names:
            found.append(f"the zip does not hold {name}, which the build makes")
    shared = [n for n in names if n in want_names and n not in repeated]
    if shared != [n for n in want_names if n in shared]:
        found.append(f"the zip's files are not in the build's order: {', '.join(names)}, where "
                     f"the build's are {', '.join(want_names)}")
    wanted = {e.name: e for e in want.entries}
    for entry in (e for e in got.entries if e.name in shared):
        expected = wanted[entry.name]
        changed = [f"its {HEADER_WORDS[k]} is {shown(k, v)}, the build's "
                   f"{shown(k, expected.header[k])}"
                   for k, v in entry.header.items() if v != expected.header[k]]
        if changed:
            found.append(f"{entry.name} is not stored as the build stores it: "
                         + "; ".join(changed))
        if entry.content is None or entry.name == exe_name:
            continue  # the exe is the download's own, and checked by itself
        if entry.name == zip_step["SUMS"]:
            found += sums_differences(got, entry.content, expected.content, repeated)
        elif entry.content != expected.content:
            found.append(f"{entry.name} is not the build's")
    return found


def sums_differences(got, sums, expected, repeated):
    """Where SHA256SUMS is not what the zip step writes. Checksums that hold for the zip's own
    files say nothing more than the differences in those files, and a name the zip holds twice
    has no one checksum."""
    files = [(e.name, e.content) for e in got.entries
             if e.name != zip_step["SUMS"] and e.content is not None]
    if sums in (expected, zip_step["checksums"](files)):
        return []
    listed = {}
    for line in sums.decode("ascii", errors="replace").splitlines():
        digest, _, name = line.partition("  ")
        listed[name] = digest
    held = dict(files)
    found = [f"SHA256SUMS does not match {name}" for name, data in held.items()
             if name in listed and name not in repeated
             and listed[name] != hashlib.sha256(data).hexdigest()]
    found += [f"SHA256SUMS does not list {name}" for name in held
              if name not in listed and name not in repeated]
    found += [f"SHA256SUMS lists {name}, which the zip does not hold" for name in listed
              if name not in held]
    return found if found or repeated else ["SHA256SUMS is not written as the zip step writes it"]


def osslsigncode():
    found = shutil.which("osslsigncode")
    if not found:
        raise CannotCheck("osslsigncode is not installed (tools/setup.sh installs it)")
    return found


def has_certificate_table(exe):
    try:
        _, directory = authenticode.program(exe)
    except authenticode.SignatureError:
        return False
    return directory.Size > 0


def remove_signature(signed):
    """The exe at that path as it was before osslsigncode signed it, or why it cannot be had."""
    with tempfile.TemporaryDirectory() as work:
        plain = Path(work) / "unsigned.exe"
        done = subprocess.run([osslsigncode(), "remove-signature", "-in", str(signed),
                               "-out", str(plain)], capture_output=True, text=True)
        if done.returncode != 0:
            return None
        return plain.read_bytes()


def verify_chain(signed, ca_file):
    """None where the signature of the exe at that path verifies with its chain against the CA
    file, else why not."""
    done = subprocess.run([osslsigncode(), "verify", "-CAfile", str(ca_file), "-TSA-CAfile",
                           str(ca_file), "-in", str(signed)], capture_output=True, text=True)
    if done.returncode == 0:
        return None
    said = (done.stdout + done.stderr).splitlines()
    reasons = [line.split("Verify error:", 1)[1].strip() for line in said
               if "Verify error:" in line]
    # Else OpenSSL's own last error: error:CODE:LIBRARY:FUNCTION:REASON:FILE:LINE:
    errors = [found[-1] for found in (OPENSSL_ERROR.findall(line) for line in said) if found]
    reasons = reasons or errors[-1:]
    return "; ".join(dict.fromkeys(reasons)) or "osslsigncode found it invalid"


@dataclass
class Trust:
    """The certificates whose signature a release may carry, by SHA-256 fingerprint in lower-case
    hex without colons: the project's, from its list of them, and those named with --signer."""
    project: set
    named: set
    listing: Path

    def refusal(self, subject):
        """Why a signer of that subject, trusted by none of them, is not the project's."""
        listed = display_path(self.listing)
        if not self.project and not self.named:
            return (f"signed by {subject}, but no signer is trusted: {listed} lists none of the "
                    "project's certificates, and no --signer names one")
        return (f"signed by {subject}, which is not one of the project's certificates ({listed})"
                + (" nor the one named with --signer" if self.named else ""))


def display_path(path):
    try:
        return str(path.relative_to(Path.cwd()))
    except ValueError:
        return str(path)


def fingerprint_hex(text):
    """A SHA-256 fingerprint as lower-case hex without colons, or None where it is not one."""
    plain = text.replace(":", "").strip().lower()
    return plain if len(plain) == 64 and all(c in "0123456789abcdef" for c in plain) else None


def load_trust(listing, named):
    project = set()
    try:
        lines = listing.read_text().splitlines()
    except OSError as error:
        raise CannotCheck(f"the project's certificates cannot be read from {listing}: "
                          f"{error.strerror}") from None
    for number, line in enumerate(lines, 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        found = fingerprint_hex(words[0])
        if found is None:
            raise CannotCheck(f"{listing}, line {number}, is not a SHA-256 fingerprint: {line}")
        project.add(found)
    return Trust(project, {fingerprint_hex(text) for text in named}, listing)


def signature_findings(path, trust, ca_file, say):
    """What is wrong with the signature of the exe at that path, if anything; says who signed it
    and whether it verifies."""
    exe = path.read_bytes()
    try:
        table = authenticode.certificate_table(exe)
    except authenticode.SignatureError as error:
        return [f"gromel.exe's signature cannot be read: {error}"]
    if table is None:
        say("Signer: none; gromel.exe is not signed")
        return []
    found = list(table.faults)
    signers = table.signature.signers
    if len(signers) != 1:
        found.append(f"the signature has {len(signers)} signers, where signing writes one")
        if not signers:
            return found
    first = signers[0]
    if first.certificate is None:
        found.append("the signature does not carry its signer's certificate")
    else:
        subject = authenticode.subject(first.certificate)
        fingerprint = authenticode.fingerprint(first.certificate)
        named, listed = fingerprint.hex() in trust.named, fingerprint.hex() in trust.project
        # The fingerprint shown as openssl and Windows show it.
        say(f"Signer: {subject}\n  SHA-256 fingerprint {fingerprint.hex(':').upper()}\n  "
            + ("named with --signer" if named else
               f"one of the project's certificates ({display_path(trust.listing)})" if listed else
               "not a certificate of the project's, nor one named with --signer"))
        if not named and not listed:
            found.append(trust.refusal(subject))
    for nested in (s for signature in first.nested for s in signature.signers):
        who = authenticode.subject(nested.certificate) if nested.certificate else \
            "a signer whose certificate it does not carry"
        found.append(f"the signature holds a nested signature by {who}: a release has one signer")
    if not first.sha256:
        found.append(f"the signature's digest is {first.digest_name}, where signing uses SHA-256")
    broken = authenticode.breakage(exe, table.offset, table.signature)
    if broken:
        found.append(f"the signature is broken: {broken}")
    pe, _ = authenticode.program(exe)
    if pe.OPTIONAL_HEADER.CheckSum != pe.generate_checksum():
        found.append("gromel.exe's header checksum is not the file's, where signing writes it")
    chain = verify_chain(path, ca_file)
    say(f"Chain: the signature {'verifies' if chain is None else 'does not verify'} with its "
        f"chain against {ca_file}" + (f": {chain}" if chain else "") + "; "
        + ("it is timestamped" if first.timestamped else "it has no timestamp"))
    return found


def check(zip_path, build, trust, ca_file, say):
    """The reasons the zip is not the release of the build's sources; none where it is."""
    try:
        manifest = json.loads((build / "release.json").read_text())
    except OSError:
        raise CannotCheck(f"{build / 'release.json'} is missing: configure that folder first "
                          "(cmake --preset mingw-i686)") from None
    built = Path(manifest["exe"])
    if not built.exists():
        raise CannotCheck(f"{built} is missing: build it first (cmake --build --preset "
                          "mingw-i686)")
    try:
        data = zip_path.read_bytes()
    except OSError as error:
        raise CannotCheck(f"{zip_path} cannot be read: {error.strerror}") from None
    try:
        got = read_zip(data)
    except NotAZip as error:
        return [f"it is not a zip: {error}"]
    exes = [e for e in got.entries if e.name == built.name]
    found = []
    with tempfile.TemporaryDirectory() as work:
        exe = Path(work) / built.name
        if len(exes) == 1 and exes[0].content is not None:
            exe.write_bytes(exes[0].content)
            content = exes[0].content
            found += signature_findings(exe, trust, ca_file, say)
            plain = remove_signature(exe) if has_certificate_table(content) else content
            if plain is None:
                found.append("osslsigncode cannot take gromel.exe's signature away")
            elif plain != built.read_bytes():
                found.append(f"{built.name}, with any signature taken away, is not the build's "
                             f"{built}")
        else:
            exe = built  # only the other entries can be compared
        rebuilt = Path(work) / zip_path.name
        zip_step["make_release_zip"](rebuilt, manifest, exe)
        found += differences(got, read_zip(rebuilt.read_bytes()), built.name)
    return list(dict.fromkeys(found))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0].replace("\n", " "))
    parser.add_argument("--build", type=Path, default=SOURCE / "build/mingw-i686",
                        help="the cross build of the sources (default: build/mingw-i686)")
    parser.add_argument("--signer", action="append", default=[], metavar="FINGERPRINT",
                        help="also trust the certificate of this SHA-256 fingerprint (hex, colons "
                             "optional)")
    parser.add_argument("--ca-file", type=Path, default=ssl.get_default_verify_paths().cafile,
                        help="the certificate authorities to verify the chain against (default: "
                             "this machine's)")
    parser.add_argument("--project-certificates", type=Path, default=PROJECT_CERTIFICATES,
                        help="the list of the project's certificates (default: "
                             f"{display_path(PROJECT_CERTIFICATES)})")
    parser.add_argument("zip", type=Path)
    args = parser.parse_args()
    for text in args.signer:
        if fingerprint_hex(text) is None:
            parser.error(f"--signer takes a certificate's SHA-256 fingerprint, 64 hex digits with "
                         f"or without colons: {text}")
    if args.ca_file is None:
        parser.error("this machine has no file of certificate authorities: name one with "
                     "--ca-file")
    try:
        reasons = check(args.zip, args.build.resolve(), load_trust(args.project_certificates,
                                                                    args.signer),
                        args.ca_file, print)
    except CannotCheck as error:
        print(f"Cannot check {args.zip}: {error}", file=sys.stderr)
        sys.exit(2)
    if reasons:
        print(f"DIFFERENT: {args.zip} is not the release that these sources make:")
        print("".join(f"  - {reason}\n" for reason in reasons), end="")
        sys.exit(1)
    print(f"SAME: {args.zip} holds exactly what the release of these sources holds, entry for "
          f"entry, and its gromel.exe, with its signature taken away, is byte for byte the "
          f"build's ({args.build})")


if __name__ == "__main__":
    main()
