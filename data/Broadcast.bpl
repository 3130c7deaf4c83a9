[MainBand]
Index=0
Name=Broadcast
Caption=Broadcast
Description=Short-wave broadcast bands
Active=True
ActiveSubBand=0
NumSubBands=2

[SubBand.0]
Index=0
Name=Broadcast.SubBand(0)
Caption=49m
Description=49 m broadcast band
NumPresets=18
ActivePreset=-1
FreqMin=5900000
FreqMax=6200000
DemodMode=0
FreqCurrent=6000000
RITCurrent=12000
BFOCurrent=0
LowSideLO=False
TuneStep=50000
FilterMode=0
FilterHi=-1
FilterLo=-1

[SubBand.1]
Index=1
Name=Broadcast.SubBand(1)
Caption=31m
Description=31 m broadcast band
NumPresets=18
ActivePreset=-1
FreqMin=9400000
FreqMax=9900000
DemodMode=0
FreqCurrent=9500000
RITCurrent=12000
BFOCurrent=0
LowSideLO=False
TuneStep=50000
FilterMode=0
FilterHi=-1
FilterLo=-1

[SubBand.2]
Index=2
Name=Broadcast.SubBand(2)
Caption=25m
Description=25 m broadcast band
NumPresets=18
ActivePreset=-1
FreqMin=11600000
FreqMax=12100000
DemodMode=0
FreqCurrent=11700000
RITCurrent=12000
BFOCurrent=0
LowSideLO=False
TuneStep=50000
FilterMode=0
FilterHi=-1
FilterLo=-1
