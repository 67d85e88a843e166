"""Reads an exe's Authenticode signature as Windows finds it: the certificate table at the end of
the file, the PKCS#7 signed data in it, its signers, the certificates it carries, and whether
the signature holds for the file's bytes."""

import hashlib
import struct
from dataclasses import dataclass, field

import pefile
from cryptography import x509
from cryptography.exceptions import InvalidSignature
from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric import ec, padding, rsa

SECURITY = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_SECURITY"]
WIN_CERT_REVISION_2_0 = 0x0200
WIN_CERT_TYPE_PKCS_SIGNED_DATA = 0x0002
# Windows reads the table in entries that start on 8-byte boundaries: signing pads with zeros.
TABLE_ALIGNMENT = 8

SIGNED_DATA = "1.2.840.113549.1.7.2"
SPC_INDIRECT_DATA = "1.3.6.1.4.1.311.2.1.4"
MESSAGE_DIGEST = "1.2.840.113549.1.9.4"
NESTED_SIGNATURE = "1.3.6.1.4.1.311.2.4.1"
TIMESTAMPS = {"1.3.6.1.4.1.311.3.3.1", "1.2.840.113549.1.9.6"}  # RFC 3161, and the older form
SHA256_OID = "2.16.840.1.101.3.4.2.1"
DIGESTS = {
    "1.3.14.3.2.26": hashes.SHA1,
    SHA256_OID: hashes.SHA256,
    "2.16.840.1.101.3.4.2.2": hashes.SHA384,
    "2.16.840.1.101.3.4.2.3": hashes.SHA512,
}

SEQUENCE, SET, OCTET_STRING, OID, INTEGER = 0x30, 0x31, 0x04, 0x06, 0x02
CONTEXT_0 = 0xA0


class SignatureError(Exception):
    """A certificate table or signature that cannot be read, in words for the reader."""


@dataclass
class Element:
    """One DER element of data: its tag, where it starts, and where its value starts and ends."""
    data: bytes
    tag: int
    offset: int
    start: int
    end: int

    @property
    def value(self):
        return self.data[self.start:self.end]

    @property
    def der(self):
        return self.data[self.offset:self.end]

    def children(self):
        found, pos = [], self.start
        while pos < self.end:
            found.append(element(self.data, pos, self.end))
            pos = found[-1].end
        return found

    def oid(self):
        if self.tag != OID or not self.value:
            raise SignatureError("the signature cannot be read: an object identifier is missing")
        first, *rest = self.value
        parts, number = [min(first // 40, 2), first - 40 * min(first // 40, 2)], 0
        for byte in rest:
            number = number << 7 | byte & 0x7F
            if not byte & 0x80:
                parts.append(number)
                number = 0
        return ".".join(map(str, parts))


def element(data, offset, end=None):
    """The DER element at offset, which must end by end."""
    end = len(data) if end is None else end
    if offset + 2 > end:
        raise SignatureError("the signature cannot be read: it ends in the middle of an element")
    tag, length, start = data[offset], data[offset + 1], offset + 2
    if length & 0x80:
        count = length & 0x7F
        if not 1 <= count <= 4 or start + count > end:
            raise SignatureError("the signature cannot be read: an element has no valid length")
        length = int.from_bytes(data[start:start + count], "big")
        start += count
    if start + length > end:
        raise SignatureError("the signature cannot be read: an element runs past its end")
    return Element(data, tag, offset, start, start + length)


def expect(found, tag, what):
    if found.tag != tag:
        raise SignatureError(f"the signature cannot be read: {what} is missing")
    return found


@dataclass
class Signer:
    certificate: "x509.Certificate | None"  # None where the signature does not carry it
    digest_oid: str
    signed_attributes: "Element | None"
    encrypted_digest: bytes
    nested: list = field(default_factory=list)  # Signatures
    timestamped: bool = False

    @property
    def sha256(self):
        """Whether it signs a SHA-256 digest, as signing makes it."""
        return self.digest_oid == SHA256_OID

    @property
    def digest_name(self):
        return DIGESTS[self.digest_oid].name.upper() if self.digest_oid in DIGESTS \
            else self.digest_oid


@dataclass
class Signature:
    """The signed data of one signature: its signers and what it signs."""
    signers: list
    content: Element  # SpcIndirectDataContent: the digest of the file that it signs


def signed_data(der):
    """The Signature in a DER ContentInfo of PKCS#7 signed data."""
    info = expect(element(der, 0), SEQUENCE, "its content")
    content_type, content = (info.children() + [None, None])[:2]
    if content_type is None or content_type.oid() != SIGNED_DATA or content is None:
        raise SignatureError("the signature is not PKCS#7 signed data")
    body = expect(expect(content, CONTEXT_0, "its signed data").children()[0], SEQUENCE,
                  "its signed data")
    parts = body.children()
    if len(parts) < 4:
        raise SignatureError("the signature cannot be read: its signed data is incomplete")
    encapsulated = expect(parts[2], SEQUENCE, "the content it signs").children()
    if len(encapsulated) != 2 or encapsulated[0].oid() != SPC_INDIRECT_DATA:
        raise SignatureError("the signature does not sign a program's digest")
    spc = expect(expect(encapsulated[1], CONTEXT_0, "the content it signs").children()[0],
                 SEQUENCE, "the content it signs")
    certificates = []
    for part in parts[3:-1]:
        if part.tag == CONTEXT_0:
            for cert in part.children():
                try:
                    certificates.append(x509.load_der_x509_certificate(cert.der))
                except ValueError:
                    raise SignatureError("the signature carries a certificate that cannot be "
                                         "read") from None
    infos = expect(parts[-1], SET, "its signers")
    signers = [signer(info, certificates) for info in infos.children()]
    return Signature(signers, spc)


def signer(info, certificates):
    parts = expect(info, SEQUENCE, "a signer").children()
    if len(parts) < 5:
        raise SignatureError("the signature cannot be read: a signer is incomplete")
    version, sid, digest_algorithm, *rest = parts
    signed = rest.pop(0) if rest[0].tag == CONTEXT_0 else None
    if len(rest) < 2:
        raise SignatureError("the signature cannot be read: a signer is incomplete")
    _, encrypted, *unsigned = rest
    certificate = None
    if sid.tag == SEQUENCE:  # issuer and serial number
        issuer, serial = sid.children()[:2]
        number = int.from_bytes(expect(serial, INTEGER, "a serial number").value, "big",
                                signed=True)
        certificate = next((c for c in certificates if c.serial_number == number
                            and c.issuer.public_bytes() == issuer.der), None)
    found = Signer(certificate, expect(digest_algorithm, SEQUENCE, "a digest").children()[0].oid(),
                   signed, expect(encrypted, OCTET_STRING, "a signer's signature").value)
    for attributes in unsigned[:1]:
        for attribute in attributes.children():
            kind, values = attribute.children()[:2]
            if kind.oid() == NESTED_SIGNATURE:
                found.nested += [signed_data(value.der) for value in values.children()]
            elif kind.oid() in TIMESTAMPS:
                found.timestamped = True
    return found


@dataclass
class Table:
    """The exe's certificate table: where it is, its faults against what signing writes, and the
    signature in its first entry."""
    offset: int
    faults: list
    signature: Signature


def program(exe):
    """The exe's bytes read as a Windows program, and its certificate table's directory entry."""
    try:
        pe = pefile.PE(data=exe, fast_load=True)
    except pefile.PEFormatError:
        raise SignatureError("it is not a Windows program") from None
    return pe, pe.OPTIONAL_HEADER.DATA_DIRECTORY[SECURITY]


def certificate_table(exe):
    """The Table of the exe's bytes, or None where it carries no signature."""
    _, directory = program(exe)
    offset, size = directory.VirtualAddress, directory.Size
    if size == 0:
        return None
    if offset + size > len(exe) or size < 8:
        raise SignatureError("its certificate table runs past the end of the file")
    faults = []
    if offset + size < len(exe):
        faults.append(f"the file holds {len(exe) - offset - size} bytes after its certificate "
                      "table")
    length, revision, kind = struct.unpack_from("<IHH", exe, offset)
    if (revision, kind) != (WIN_CERT_REVISION_2_0, WIN_CERT_TYPE_PKCS_SIGNED_DATA):
        faults.append(f"its certificate table's entry is of revision {revision:#06x}, type "
                      f"{kind}, where signing writes a PKCS#7 signature (revision 0x0200, type 2)")
    if length != size:
        faults.append(f"its certificate table is {size} bytes, its entry {length}: the table "
                      "holds something besides the signature")
    entry = exe[offset + 8:offset + min(length, size)]
    der_end = element(entry, 0).end
    after = entry[der_end:]
    padding_length = -(8 + der_end) % TABLE_ALIGNMENT
    if len(after) != padding_length or any(after):
        faults.append(f"the signature has data after it: {len(after)} bytes in its certificate "
                      f"table, where signing pads it with {padding_length} zero bytes")
    return Table(offset, faults, signed_data(entry[:der_end]))


def authenticode_digest(exe, table_offset, algorithm):
    """The digest that Authenticode signs: the file without its checksum, its certificate table's
    directory entry and the table itself."""
    pe, entry = program(exe)
    checksum = pe.OPTIONAL_HEADER.get_field_absolute_offset("CheckSum")
    directory = entry.get_file_offset()
    digest = hashes.Hash(algorithm())
    for start, end in ((0, checksum), (checksum + 4, directory), (directory + 8, table_offset)):
        digest.update(exe[start:end])
    return digest.finalize()


def breakage(exe, table_offset, signature):
    """Why the signature's first signer does not hold for these bytes, or None where it holds."""
    first = signature.signers[0]
    algorithm = DIGESTS.get(first.digest_oid)
    if algorithm is None:
        return f"its digest algorithm ({first.digest_oid}) is not one Windows knows"
    digest_info = signature.content.children()[-1].children()
    if digest_info[-1].value != authenticode_digest(exe, table_offset, algorithm):
        return "the digest it signs is not the exe's"
    if first.signed_attributes is None:
        return "it has no signed attributes"
    digests = [a.children()[1].children()[0].value for a in first.signed_attributes.children()
               if a.children()[0].oid() == MESSAGE_DIGEST]
    content_digest = hashlib.new(algorithm.name, signature.content.value).digest()
    if digests != [content_digest]:
        return "the digest in its signed attributes is not that of what it signs"
    if first.certificate is None:
        return "it does not carry its signer's certificate"
    # The signed attributes are signed as a SET, not in the implicit tag they are stored under.
    attributes = bytes([SET]) + first.signed_attributes.der[1:]
    key = first.certificate.public_key()
    try:
        if isinstance(key, rsa.RSAPublicKey):
            key.verify(first.encrypted_digest, attributes, padding.PKCS1v15(), algorithm())
        elif isinstance(key, ec.EllipticCurvePublicKey):
            key.verify(first.encrypted_digest, attributes, ec.ECDSA(algorithm()))
        else:
            return "its signer's key is of a kind Windows does not sign code with"
    except InvalidSignature:
        return "its signer's key did not make it: its bytes have been changed"
    return None


def fingerprint(certificate):
    """The certificate's SHA-256 fingerprint, as bytes."""
    return certificate.fingerprint(hashes.SHA256())


def subject(certificate):
    return certificate.subject.rfc4514_string()
