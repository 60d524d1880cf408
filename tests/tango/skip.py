# Stands in for a Tango test that cannot run here: says why, and CTest counts it skipped.
import sys

print("SKIPPED:", " ".join(sys.argv[1:]))
sys.exit(77)
