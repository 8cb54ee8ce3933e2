#!/usr/bin/env python3
"""A TCP proxy on loopback that delays every byte, for the lagged mp run.

    lag_proxy.py --target PORT --port-file FILE [--delay MS] [--jitter MS]
                 [--loss PERCENT] [--loss-after SECONDS] [--seed N]
                 [--limit SECONDS]

Listens on a free port of 127.0.0.1 (written to FILE once it listens) and
forwards each connection to 127.0.0.1:PORT. Every chunk read in either
direction goes out DELAY +/- JITTER milliseconds later, never before the chunk
read ahead of it, so the stream keeps its order as TCP would. With a LOSS, the
stream is cut into MQTT packets and that share of the PUBLISH packets (the
relay's messages, sent at most once) is dropped, from LOSS-AFTER seconds on
(the lobby is joined by then). Stops by itself after LIMIT seconds.
"""

import argparse
import asyncio
import os
import random


def mqtt_packets(buffer):
    """Whole MQTT packets at the front of the buffer, and what is left."""
    packets = []
    while True:
        length, at = 0, 1
        while True:
            if at >= len(buffer) or at > 4:
                return packets, buffer
            byte = buffer[at]
            length |= (byte & 0x7F) << (7 * (at - 1))
            at += 1
            if not byte & 0x80:
                break
        if len(buffer) < at + length:
            return packets, buffer
        packets.append(bytes(buffer[:at + length]))
        buffer = buffer[at + length:]


def kept(data, pending, loss, rng, lossy):
    """The bytes to pass on: every whole MQTT packet but the PUBLISH ones lost."""
    pending += data
    packets, rest = mqtt_packets(pending)
    out = bytearray()
    for packet in packets:
        if lossy and packet[0] >> 4 == 3 and rng.uniform(0.0, 100.0) < loss:
            continue
        out += packet
    return bytes(out), bytearray(rest)


async def pipe(reader, writer, delay, jitter, rng, loss=0.0, loss_after=0.0):
    loop = asyncio.get_running_loop()
    began = loop.time()
    pending = bytearray()
    queue = asyncio.Queue()

    async def deliver():
        while True:
            due, data = await queue.get()
            if data is None:
                break
            wait = due - loop.time()
            if wait > 0:
                await asyncio.sleep(wait)
            writer.write(data)
            await writer.drain()

    sender = asyncio.create_task(deliver())
    last = 0.0
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            if loss > 0.0:
                data, pending = kept(data, pending, loss, rng, loop.time() - began >= loss_after)
                if not data:
                    continue
            last = max(loop.time() + (delay + rng.uniform(-jitter, jitter)) / 1000.0, last)
            queue.put_nowait((last, data))
    except (ConnectionError, OSError):
        pass
    queue.put_nowait((last, None))
    try:
        await sender
    except (ConnectionError, OSError):
        pass
    writer.close()


async def serve(args):
    rng = random.Random(args.seed)

    async def on_client(client_reader, client_writer):
        try:
            target_reader, target_writer = await asyncio.open_connection("127.0.0.1", args.target)
        except OSError:
            client_writer.close()
            return
        await asyncio.gather(
            pipe(client_reader, target_writer, args.delay, args.jitter, rng, args.loss, args.loss_after),
            pipe(target_reader, client_writer, args.delay, args.jitter, rng, args.loss, args.loss_after),
        )

    server = await asyncio.start_server(on_client, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(args.port_file + ".tmp", "w") as out:
        out.write(f"{port}\n")
    os.replace(args.port_file + ".tmp", args.port_file)
    async with server:
        await asyncio.sleep(args.limit)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--target", type=int, required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--delay", type=float, default=150.0)
    parser.add_argument("--jitter", type=float, default=40.0)
    parser.add_argument("--loss", type=float, default=0.0)
    parser.add_argument("--loss-after", type=float, default=20.0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--limit", type=float, default=900.0)
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
