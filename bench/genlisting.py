#!/usr/bin/env python3
"""genlisting.py KIND - writes a benchmark listing on standard output.

KIND is one of
  ascending  about 30 KB of typical statements for the example keyword file:
             keywords, strings, comments and numbers, lines 10, 20, 30, ...
  shuffled   the same lines in a shuffled order
  retyped    the ascending listing, then every line again with new text
  peer       a listing in the dialect of the peer converter, zmakebas: line
             numbers 1 to 9999, its keyword spellings (GO TO with its space)
  peer-keywords
             the peer dialect's keywords as a keyword list for lexikeys,
             longer keywords before the shorter ones they begin with

Every listing is the same on every run: the random choices come from fixed
seeds.
"""
import random
import sys

TARGET = 30000   # bytes of the ascending and peer listings

WORDS = ("THE QUICK SCORE IS YOUR MOVE AGAIN PLAYER LEFT RIGHT WINS LOSES HIGH LOW "
         "TRY GUESS NUMBER SHIP FUEL GOLD SHOT RANGE TURN ROUND BOARD CARD DEAL "
         "BANK MONEY HOUSE FIELD WATER NORTH SOUTH EAST WEST SPEED ANGLE").split()


def words(rng, low, high):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(low, high)))


def statement(rng, lines):
    """One statement in a generic BASIC that the example keyword file knows."""
    v = rng.choice("ABCDNXYZ")
    w = rng.choice("IJKT")
    s = rng.choice(["A$", "N$", "Q$", "W$"])
    n = rng.randint(1, 999)
    target = rng.choice(lines)
    return rng.choice([
        'PRINT "%s";%s' % (words(rng, 2, 6), v),
        "LET %s=%s*%d+%s" % (v, v, n, rng.choice("ABCXY")),
        'IF %s>%d THEN PRINT "%s" ELSE GOTO %d' % (v, n, words(rng, 1, 4), target),
        "FOR %s=1 TO %d STEP %d" % (w, n, rng.randint(1, 9)),
        "NEXT %s" % w,
        "GOSUB %d" % target,
        "RETURN",
        "DATA %d,%d,%d,%d" % tuple(rng.randint(0, 9999) for _ in range(4)),
        "READ %s,%s" % (v, rng.choice("ABCXY")),
        'INPUT "%s";%s' % (words(rng, 1, 4), s),
        "%s=LEFT$(%s,%d)+MID$(%s,%d,2)+RIGHT$(%s,1)" % (s, s, rng.randint(1, 9), s,
                                                      rng.randint(1, 9), s),
        "%s=INT(RND(1)*%d)+1" % (v, n),
        "DIM %s(%d),%s(%d)" % (v, rng.randint(5, 99), s, rng.randint(5, 99)),
        "ON %s GOTO %d,%d,%d" % (v, target, rng.choice(lines), rng.choice(lines)),
        'PRINT TAB(%d);"%s";SPC(2);%s' % (rng.randint(1, 30), words(rng, 1, 3), v),
        "IF %s<>%d AND %s<=%d THEN %s=%s+1" % (v, n, w, n, v, v),
        "%s=SQR(ABS(%s-%d))+SIN(%s)*COS(%s)" % (v, v, n, v, w),
        "PRINT %s;CHR$(%d);STR$(%s);LEN(%s)" % (s, rng.randint(32, 90), v, s),
        "WHILE %s<%d: %s=%s+1: WEND" % (v, n, v, v),
        "COLOR %d,%d: CLS" % (rng.randint(0, 15), rng.randint(0, 7)),
    ])


def comment(rng):
    return rng.choice(["REM ", "' "]) + words(rng, 2, 7)


def peer_statement(rng, lines):
    """One statement of the peer dialect; it needs a space or a bracket after
    a function such as CHR$."""
    v = rng.choice("abcdnxyz")
    w = rng.choice("ijkt")
    s = rng.choice(["a$", "n$", "q$", "w$"])
    n = rng.randint(1, 255)
    target = rng.choice(lines)
    return rng.choice([
        'PRINT "%s";%s' % (words(rng, 2, 6), v),
        "LET %s=%s*%d+%s" % (v, v, n, rng.choice("abcxy")),
        "IF %s>%d THEN GO TO %d" % (v, n, target),
        "FOR %s=1 TO %d STEP %d" % (w, n, rng.randint(1, 9)),
        "NEXT %s" % w,
        "GO SUB %d" % target,
        "RETURN",
        "DATA %d,%d,%d,%d" % tuple(rng.randint(0, 9999) for _ in range(4)),
        "READ %s,%s" % (v, rng.choice("abcxy")),
        'INPUT "%s";%s' % (words(rng, 1, 4), s),
        'PRINT AT %d,%d;"%s"' % (rng.randint(0, 21), rng.randint(0, 31), words(rng, 1, 3)),
        "LET %s=INT (RND*%d)+1" % (v, n),
        "DIM %s(%d)" % (v, rng.randint(5, 99)),
        "BORDER %d: PAPER %d: INK %d" % (rng.randint(0, 7), rng.randint(0, 7), rng.randint(0, 7)),
        "BEEP .5,%d" % rng.randint(0, 24),
        "PLOT %d,%d: DRAW %d,%d" % (rng.randint(0, 255), rng.randint(0, 175),
                                    rng.randint(-50, 50), rng.randint(-50, 50)),
        "CIRCLE %d,%d,%d" % (rng.randint(40, 200), rng.randint(40, 130), rng.randint(5, 40)),
        "LET %s=SQR ABS (%s-%d)+SIN %s*COS %s" % (v, v, n, v, w),
        "PRINT %s;CHR$ %d;STR$ %s;LEN %s" % (s, rng.randint(32, 90), v, s),
        "IF %s<>%d AND %s<=%d THEN LET %s=%s+1" % (v, n, w, n, v, v),
        "RANDOMIZE %d" % n,
        "PAUSE %d" % n,
        "POKE %d,%d: LET %s=PEEK %d" % (23606 + rng.randint(0, 9), n, v, 23560 + rng.randint(0, 9)),
        "CLS",
    ])


# The keywords that zmakebas turns into tokens, as its own output shows them.
PEER_KEYWORDS = """RND INKEY$ PI FN POINT SCREEN$ ATTR AT TAB CODE VAL LEN SIN COS TAN
ASN ACS ATN LN EXP INT SQR SGN ABS PEEK IN USR STR$ CHR$ NOT BIN OR AND <= >= <>
LINE THEN TO STEP CAT FORMAT MOVE ERASE MERGE VERIFY BEEP CIRCLE INK PAPER FLASH
BRIGHT INVERSE OVER OUT LPRINT LLIST STOP READ DATA RESTORE NEW BORDER CONTINUE
DIM REM FOR INPUT LOAD LIST LET PAUSE NEXT POKE PRINT PLOT RUN SAVE RANDOMIZE IF
CLS DRAW CLEAR RETURN COPY PLAY""".split() + ["DEF FN", "OPEN #", "CLOSE #", "GO TO", "GO SUB"]


def lines_of(make, numbers, seed):
    rng = random.Random(seed)
    text = {}
    for number in numbers:
        parts = [make(rng, numbers) for _ in range(rng.randint(1, 3))]
        if make is statement and rng.random() < 0.15:
            parts.append(comment(rng))
        elif make is peer_statement and rng.random() < 0.1:
            parts.append("REM " + words(rng, 2, 7))
        text[number] = ": ".join(parts)
    return text


def listing(numbers, text):
    return "".join("%d %s\n" % (number, text[number]) for number in numbers)


def fitted(make, numbers, seed):
    """The leading lines of numbers whose listing is about TARGET bytes."""
    text = lines_of(make, numbers, seed)
    total, kept = 0, []
    for number in numbers:
        size = len("%d %s\n" % (number, text[number]))
        if total + size > TARGET:
            break
        total += size
        kept.append(number)
    return kept, text


def main():
    kind = sys.argv[1] if len(sys.argv) == 2 else ""
    numbers, text = fitted(statement, list(range(10, 65530, 10)), 1)
    if kind == "ascending":
        out = listing(numbers, text)
    elif kind == "shuffled":
        order = list(numbers)
        random.Random(2).shuffle(order)
        out = listing(order, text)
    elif kind == "retyped":
        again = lines_of(statement, numbers, 3)
        out = listing(numbers, text) + listing(numbers, again)
    elif kind == "peer":
        peer, peer_text = fitted(peer_statement, list(range(1, 10000, 9)), 4)
        out = listing(peer, peer_text)
    elif kind == "peer-keywords":
        # Longer first, so that no keyword hides a longer one it begins.
        out = "".join(k + "\n" for k in sorted(PEER_KEYWORDS, key=lambda k: (-len(k), k)))
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.stdout.write(out)


if __name__ == "__main__":
    main()
