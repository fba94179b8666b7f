#!/usr/bin/env python3
"""Writes the nphost script of a long run over the demo page.

Every 100 ms of the script's own time (nphost's `at`) one piece of input
for one of the five movies: mouse moves,
clicks, popup menu commands and page script calls; now and then a resize,
and every minute a second stream offered to one movie and one movie's
embed destroyed and made again. An `objects` line (GDI and USER objects,
private bytes) is logged at the start of every minute, before that
minute's embed goes, so each minute is counted at the same point.

Usage: nphost_script.py MINUTES SEED SECOND-STREAM-FILE > script.txt
"""
import random
import sys

MOVIES = 5  # embeds 0 to 4; embed 5 is the applet
WIDTH, HEIGHT = 240, 175  # each movie's embed on the demo page
STEP_MS = 100
# Menu commands enabled in every state of the samples (the others grey
# with the frame or the zoom, and nphost refuses a greyed choice): quality,
# zoom in, about (a link request), and none (the menu closed unchosen).
# The page script calls cover play, stop, frames and zoom.
MENU = [20028, 20042, 20044, 0]


def script_call(rng, embed):
    name = rng.choice(["Play", "StopPlay", "GotoFrame", "Zoom", "Pan", "SetZoomRect", "IsPlaying",
                       "TotalFrames", "CurrentFrame", "PercentLoaded"])
    if name == "GotoFrame":
        return f"js {embed} GotoFrame {rng.randrange(0, 40)}"
    if name == "Zoom":
        return f"js {embed} Zoom {rng.choice([0, 50, 80, 125, 200])}"
    if name == "Pan":
        return f"js {embed} Pan {rng.randrange(-60, 61)} {rng.randrange(-60, 61)} {rng.randrange(0, 2)}"
    if name == "SetZoomRect":
        left, top = rng.randrange(0, 8000), rng.randrange(0, 6000)
        return f"js {embed} SetZoomRect {left} {top} {left + rng.randrange(200, 3000)} {top + rng.randrange(200, 2000)}"
    return f"js {embed} {name}"


# Sizes a resize gives a movie's embed: never larger than the page lays it
# out, so its window keeps clear of the next embed's.
SIZES = [(WIDTH, HEIGHT), (200, 150), (160, 120)]


def main():
    minutes, seed, second_stream = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    rng = random.Random(seed)
    sizes = [(WIDTH, HEIGHT)] * MOVIES  # input lands inside each embed's window
    minute_ms = 60_000
    print(f"# long run: {minutes} minutes, seed {seed}")
    for i in range(MOVIES):
        print(f"loaded {i}")
    for minute in range(minutes + 1):
        start = minute * minute_ms
        print(f"at {start}")
        print("objects")
        if minute == minutes:
            break
        gone = minute % MOVIES
        print(f"destroy {gone}")
        print(f"create {gone}")
        sizes[gone] = (WIDTH, HEIGHT)
        print(f"stream {(gone + 2) % MOVIES} {second_stream}")
        # Input at its pace in the script's own time; a command that takes
        # longer only makes the next ones come at once.
        t = start + STEP_MS
        while t < start + minute_ms:
            print(f"at {t}")
            t += STEP_MS
            embed = rng.randrange(MOVIES)
            x, y = rng.randrange(sizes[embed][0]), rng.randrange(sizes[embed][1])
            what = rng.randrange(100)
            if what < 55:
                print(f"move {embed} {x} {y}")
            elif what < 70:
                print(f"click {embed} {x} {y}")
                # A press on a movie's button is watched by the plug-in's
                # timer (every 250 ms), which takes the window's mouse
                # messages until it sees the button up: input sent sooner
                # would go to the watch.
                t += 2 * STEP_MS
            elif what < 78:
                print(f"rclick {embed} {x} {y} {rng.choice(MENU)}")
                # The menu's window is gone before the next input.
                t += 2 * STEP_MS
            elif what < 99:
                print(script_call(rng, embed))
            else:
                sizes[embed] = rng.choice(SIZES)
                print(f"resize {embed} {sizes[embed][0]} {sizes[embed][1]}")


if __name__ == "__main__":
    main()
