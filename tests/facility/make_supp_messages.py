#!/usr/bin/env python3
"""Builds supp_messages.txt beside it: Q.931 FACILITY messages, per operation
family, whose Invoke arguments, ReturnResult results and ReturnError values
are encoded from the ASN.1 rows of src/facility/service_types.txt. Every
component of a SEQUENCE or SET is there (OPTIONAL ones too), a SEQUENCE OF
has two items, and an operation gets one message per alternative of its
widest CHOICE (every CHOICE of the message takes the alternative of that
number, or its last), so that each alternative is met.
  make_supp_messages.py            writes supp_messages.txt
The messages go through supp_check.py with the libpri vectors."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "src", "facility"))
import make_service_types as mst  # noqa: E402

PROFILES = {"etsi": 0x91, "qsig": 0x9F, "etsi-ect": 0x91, "etsi-mwi": 0x91, "etsi-ccbs": 0x91, "etsi-ccnr": 0x91}
# The operations given by object identifiers: the identifier before the last arc.
OID_PREFIXES = {"etsi-ect": bytes([0x04, 0x00, 0x82, 0x71, 0x01]), "etsi-mwi": bytes([0x04, 0x00, 0x85, 0x69, 0x01]),
                "etsi-ccbs": bytes([0x04, 0x00, 0x82, 0x67, 0x01]), "etsi-ccnr": bytes([0x04, 0x00, 0x88, 0x29, 0x01])}
FAMILIES = {"isdn-sup": "etsi", "qsig": "qsig"}
MAX_FACILITY = 250  # the Facility element's contents, one length octet


def tlv(tag, contents):
    n = len(contents)
    if n < 0x80:
        length = bytes([n])
    elif n < 0x100:
        length = bytes([0x81, n])
    else:
        length = bytes([0x82, n >> 8, n & 0xFF])
    return bytes([tag]) + length + contents


def integer(v):
    n = 1
    while not -(1 << (8 * n - 1)) <= v < (1 << (8 * n - 1)):
        n += 1
    return v.to_bytes(n, "big", signed=True)


class Encoder:
    """Encodes values of the rows' types; `variant` picks CHOICE alternatives
    and ENUMERATED values."""

    def __init__(self, values, variant, optional=True):
        self.values, self.variant, self.optional = values, variant, optional

    def widest(self, t, seen=()):
        """The most alternatives of a CHOICE in the type's tree."""
        b = mst.base(t)
        if not isinstance(b, mst.Type) or b.name in seen:
            return 1
        w = len(b.components) if b.kind == "CHOICE" else 1
        for c in b.components:
            w = max(w, self.widest(c.type, seen + (b.name,)))
        return w

    def contents(self, t, depth):
        b = mst.base(t)
        kind = b.kind
        if depth > 12:
            raise ValueError("too deep")
        if kind in ("SEQUENCE", "SET"):
            return b"".join(self.element(c, depth + 1) for c in b.components if self.optional or not c.optional)
        if kind in ("SEQUENCE-OF", "SET-OF"):
            item = b.components[0]
            return self.element(item, depth + 1) * 2
        if kind in ("INTEGER", "ENUMERATED"):
            names = sorted(set(v for v, _ in self.names(b)))
            if names:
                return integer(names[self.variant % len(names)])
            return integer(5 + self.variant)
        if kind == "BOOLEAN":
            return b"\xff"
        if kind == "NULL":
            return b""
        if kind == "OCTET-STRING":
            return b"\x01\x02\x03"
        if kind in ("IA5String", "OCTET-TEXT"):
            return b"Alice"
        if kind == "NumericString":
            return b"4711"
        if kind == "BIT-STRING":
            return b"\x07\x80"
        if kind == "OBJECT-IDENTIFIER":
            return bytes([0x04, 0x00, 0x87, 0x35, 0x01])  # 0.4.0.949.1
        if kind == "GeneralizedTime":
            return b"19970621194530.25Z" if self.variant % 2 else b"20240229235959Z"
        raise ValueError(f"no contents for {kind}")

    def names(self, b):
        return [(v, n) for v, n in self.values.get(b, [])]

    def untagged(self, t, depth):
        """The element of a value of the type with the type's own tag."""
        b = mst.base(t)
        if b.kind == "CHOICE":
            alt = b.components[min(self.variant, len(b.components) - 1)]
            return self.element(alt, depth + 1)
        if b.kind == "ANY":
            return tlv(0x02, integer(7))
        return tlv(mst.UNIVERSAL[b.kind], self.contents(t, depth))

    def element(self, c, depth=0):
        kind = mst.kind_of(c.type)
        if c.tag is None:
            return self.untagged(c.type, depth)
        if c.explicit or kind in ("CHOICE", "ANY"):
            return tlv(c.tag | 0x20, self.untagged(c.type, depth))
        constructed = kind in mst.CONSTRUCTED
        return tlv(c.tag | (0x20 if constructed else 0), self.contents(c.type, depth))


def inputs_digest():
    """The digest of what the messages are built from: the rows, their
    reader and this script."""
    return mst.inputs_digest((os.path.join(HERE, "..", "..", "src", "facility", "service_types.txt"),
                              mst.__file__, os.path.abspath(__file__)))


def message(profile, components):
    facility = bytes([profile]) + b"".join(components)
    if len(facility) > MAX_FACILITY:
        return None
    return bytes([0x08, 0x02, 0x00, 0x01, 0x62, 0x1C, len(facility)]) + facility


def main():
    types, order, ops, errors = mst.parse(os.path.join(HERE, "..", "..", "src", "facility", "service_types.txt"))
    _, tshark_values = mst.tshark_tables()
    for t in order:
        if t.kind not in mst.KINDS:
            t.alias = mst.resolve(types, t.module, t.kind, t.line)
        for c in t.components:
            c.type = mst.resolve(types, t.module, c.type_name, c.line)
    for t in order:
        for c in t.components:
            if c.tag is not None and mst.kind_of(c.type) in ("CHOICE", "ANY"):
                c.explicit = True
    # The value names of an ENUMERATED type: those of the first field of that type tshark names.
    values = {}
    for t in order:
        for c in t.components:
            b = mst.base(c.type)
            key = f"{c.module}.{c.ident}"
            if isinstance(b, mst.Type) and b.kind in ("ENUMERATED",) and key in tshark_values and b not in values:
                values[b] = tshark_values[key]

    lines = ["# Q.931 FACILITY messages encoded from the rows of src/facility/service_types.txt by",
             "# make_supp_messages.py (do not edit): <name> <hex>, checked by supp_check.py.",
             f"# {mst.DIGEST_MARK}{inputs_digest()}"]
    invoke_id = 1
    for (module, dialect, value, arg, res, (service, tag), where) in ops:
        if dialect not in PROFILES:
            continue
        family = module.split(".")[-1]
        profile = PROFILES[dialect]
        for slot, name in (("arg", arg), ("res", res)):
            if name == "-":
                continue
            typ = mst.resolve(types, module, name, where)
            top = mst.Component(module, name, None, name, False, False, None, where)
            top.type = typ
            widest = Encoder(values, 0).widest(typ)
            for variant in range(min(widest, 8)):
                for optional in (True, False):
                    enc = Encoder(values, variant, optional)
                    body = enc.element(top)
                    opcode = tlv(0x06, OID_PREFIXES[dialect] + bytes([value])) if dialect in OID_PREFIXES \
                        else tlv(0x02, integer(value))
                    if slot == "arg":
                        comp = tlv(0xA1, tlv(0x02, integer(invoke_id)) + opcode + body)
                    else:
                        comp = tlv(0xA2, tlv(0x02, integer(invoke_id)) + tlv(0x30, opcode + body))
                    m = message(profile, [comp])
                    if m is None:
                        continue  # too long with every optional component: the next round leaves them out
                    lines.append(f"{dialect}-{family}-{value}-{slot}-{variant} {m.hex()}")
                    invoke_id = invoke_id % 100 + 1
                    break
    # Errors of the dialects, and rejects.
    for (module, dialect, value, name, param, where) in errors:
        if dialect in PROFILES:
            comp = tlv(0xA3, tlv(0x02, integer(invoke_id)) + tlv(0x02, integer(value)))
            lines.append(f"{dialect}-error-{value} {message(PROFILES[dialect], [comp]).hex()}")
    for dialect, profile in PROFILES.items():
        for problem, number in ((0x80, 1), (0x81, 2), (0x82, 0), (0x83, 4)):
            comp = tlv(0xA4, tlv(0x02, integer(invoke_id)) + tlv(problem, integer(number)))
            lines.append(f"{dialect}-reject-{problem & 0x1F}-{number} {message(profile, [comp]).hex()}")
        comp = tlv(0xA4, tlv(0x05, b"") + tlv(0x80, integer(2)))
        lines.append(f"{dialect}-reject-null-id {message(profile, [comp]).hex()}")
    # QSIG's network facility extension, interpretation and network protocol profile
    # before a calling name.
    nfe = tlv(0xAA, tlv(0x80, integer(0)) + tlv(0xA1, tlv(0x84, b"4711")) + tlv(0x82, integer(1)) +
              tlv(0xA3, tlv(0x84, b"0815")))
    npp = tlv(0x92, integer(0x13))
    interpretation = tlv(0x8B, integer(2))
    name = tlv(0xA1, tlv(0x02, integer(9)) + tlv(0x02, integer(0)) + tlv(0x80, b"Bob"))
    lines.append(f"qsig-q932-nfe {message(0x9F, [nfe, npp, interpretation, name]).hex()}")
    # An extensible argument (mCMailboxFull) with a component a later edition adds
    # after its own: the rest reads as before.
    party = tlv(0x30, tlv(0x80, b"12") + tlv(0x80, integer(5)))
    full = tlv(0x30, tlv(0x30, tlv(0x0A, integer(1)) + tlv(0x02, integer(90))))
    extension = tlv(0xA1, tlv(0x06, bytes([0x2A, 0x03])) + tlv(0x02, integer(7)))
    arg = tlv(0x30, party + full + extension + tlv(0x89, integer(1)))
    comp = tlv(0xA1, tlv(0x02, integer(invoke_id)) + tlv(0x02, integer(118)) + arg)
    lines.append(f"qsig-mcm-118-addition {message(0x9F, [comp]).hex()}")
    with open(os.path.join(HERE, "supp_messages.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{len(lines) - 3} messages")


if __name__ == "__main__":
    sys.exit(main())
