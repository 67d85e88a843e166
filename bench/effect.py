"""Effect benchmark: runs effect-bench.exe in the Wine session and returns its times in ms."""

import json

SERIES = ("effect_calls", "effect_drawn", "floor_calls", "floor_drawn", "settle")


def measure(session, exe, pairs, warmup):
    """{series: [ms, ...]} for each of SERIES, plus "window": the window's outer rectangle."""
    code, out = session.run([exe, "--pairs", pairs, "--warmup", warmup], timeout=900,
                            log_name="effect-bench")
    if code != 0:
        err = session.logs / "effect-bench.err"
        raise RuntimeError(f"effect-bench exited with {code}: {err.read_text(errors='replace')}")
    data = json.loads(out)
    per_ms = data["frequency"] / 1000
    result = {name: [ticks / per_ms for ticks in data[name]] for name in SERIES}
    result["window"] = data["window"]
    result["frames"] = data["frames"]
    return result
