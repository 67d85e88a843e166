"""The tests' facts in a failing check: the failure names where they are written, whole, however
unittest shortens the values; a control that is not among them is named with where they are."""

import unittest

import facts
from facts import CONTROL, CONTROLS, HERE, Fact


def failure(check):
    try:
        check()
    except AssertionError as error:
        return str(error)
    raise AssertionError("the check passed")


class FactInAFailureTest(unittest.TestCase):
    def test_a_failing_check_names_the_place_of_the_fact_whole(self):
        longest = max((c.text for c in CONTROLS), key=len)
        cases = {
            "a short fact": (facts.CAPTION + "X", facts.CAPTION),
            "a long fact, changed at its end": (longest[:-1] + "?", longest),
            "a long fact, changed at its start": ("?" + longest[1:], longest),
            "a longer text than the fact": (longest * 3, longest),
            "facts in a tuple": (("x", "y"), (facts.CAPTION, longest)),
            "facts in a list": (["x"] * len(CONTROLS), [c.name for c in CONTROLS]),
        }
        for name, (got, want) in cases.items():
            with self.subTest(name):
                self.assertIn(str(HERE), failure(lambda: self.assertEqual(got, want)))
        self.assertIn(str(HERE), failure(lambda: self.assertIn(longest, "elsewhere")))

    def test_a_formatted_fact_is_a_fact(self):
        self.assertIsInstance(Fact("at {game}").format(game="C:"), Fact)

    def test_a_control_that_is_not_among_them_is_named_with_where_they_are(self):
        with self.assertRaises(KeyError) as raised:
            CONTROL["Command99"]
        self.assertIn("'Command99'", str(raised.exception))
        self.assertIn(f"CONTROLS of {HERE}", str(raised.exception))


if __name__ == "__main__":
    unittest.main()
